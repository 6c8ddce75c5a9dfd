#include "platform/linux/page/page_bridge.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/linux/base/handles.h"
#include "platform/linux/page/bridge_message.h"
#include "platform/linux/page/bridge_script.h"
#include "platform/linux/page/page_scheme.h"

namespace gyrolune::platform::linux_host {

namespace {

using MessageReply = handle::Unique<WebKitScriptMessageReply, webkit_script_message_reply_unref>;
using UserScript = handle::Unique<WebKitUserScript, webkit_user_script_unref>;

// One pending answer to the page. The first answer wins; later ones are dropped.
class PendingAnswer {
  public:
    PendingAnswer(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(handle::retain(context)) {}
    ~PendingAnswer() {
        // A call nobody answered (the application exits first) is rejected rather than left
        // hanging.
        if (reply_) send(false, "the application did not answer");
    }

    void answer(const Result<std::string>& r) {
        if (!reply_) return;
        if (r.ok())
            send(true, r.value());
        else
            send(false, r.error());
    }

  private:
    void send(bool ok, const std::string& text) {
        const std::string wire = reply_wire(ok, text);
        handle::Object<JSCValue> value(jsc_value_new_string_from_bytes(
            context_.get(), handle::Bytes(g_bytes_new(wire.data(), wire.size())).get()));
        webkit_script_message_reply_return_value(reply_.get(), value.get());
        reply_.reset();
    }

    MessageReply reply_;
    handle::Object<JSCContext> context_;
};

// A property of the message where it is a string.
std::optional<std::string> string_property(JSCValue* object, const char* name) {
    handle::Object<JSCValue> v(jsc_value_object_get_property(object, name));
    if (!v || !jsc_value_is_string(v.get())) return std::nullopt;
    handle::Bytes bytes(jsc_value_to_string_as_bytes(v.get()));
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return std::string(data ? data : "", size);
}

BridgeMessage read_message(JSCValue* value) {
    BridgeMessage message;
    message.object = jsc_value_is_object(value);
    if (!message.object) return message;
    message.kind = string_property(value, "kind");
    message.cmd = string_property(value, "cmd");
    message.args = string_property(value, "args");
    return message;
}

}  // namespace

PageBridge::PageBridge(std::string label, std::vector<std::string> grant, BridgeHooks hooks)
    : label_(std::move(label)),
      grant_(std::move(grant)),
      hooks_(std::move(hooks)),
      manager_(webkit_user_content_manager_new()) {
    const std::string channel(kBridgeChannel);
    g_signal_connect(manager_.get(), ("script-message-with-reply-received::" + channel).c_str(),
                     G_CALLBACK(&PageBridge::on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager_.get(), channel.c_str(), nullptr);

    const std::string source = bridge_script(label_);
    const std::string allow = std::string(kPageOrigin) + "/*";
    const char* allow_list[] = {allow.c_str(), nullptr};
    UserScript script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                             allow_list, nullptr));
    webkit_user_content_manager_add_script(manager_.get(), script.get());
}

PageBridge::~PageBridge() {
    g_signal_handlers_disconnect_by_data(manager_.get(), this);
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* message,
                                WebKitScriptMessageReply* reply, gpointer self) {
    static_cast<PageBridge*>(self)->handle(message, reply);
    return TRUE;
}

void PageBridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
    // The answer may be given, or its last holder dropped, on another thread; WebKit is only
    // touched on the main thread.
    auto to_main = hooks_.to_main;
    auto on_main = hooks_.on_main;
    std::shared_ptr<PendingAnswer> pending(new PendingAnswer(reply, jsc_value_get_context(message)),
                                           [to_main, on_main](PendingAnswer* p) {
                                               if (!on_main || on_main() || !to_main)
                                                   delete p;
                                               else
                                                   to_main([p] { delete p; });
                                           });

    // The sender: only a document of our own scheme in this window may use the bridge.
    const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    BridgeRequest request = read_bridge_message(uri ? uri : "", read_message(message), grant_);
    switch (request.action) {
        case BridgeRequest::Action::refuse:
            pending->answer(fail(request.refusal));
            return;
        case BridgeRequest::Action::hide:
            if (hooks_.hide) hooks_.hide();
            pending->answer(std::string("null"));
            return;
        case BridgeRequest::Action::drag:
            if (hooks_.drag) hooks_.drag();
            pending->answer(std::string("null"));
            return;
        case BridgeRequest::Action::invoke:
            break;
    }
    CommandCall call;
    call.window = label_;
    call.name = std::move(request.command);
    call.arguments = std::move(request.arguments);
    call.reply = [pending, to_main, on_main](Result<std::string> r) {
        if (on_main && !on_main() && to_main) {
            to_main([pending, r = std::move(r)] { pending->answer(r); });
            return;
        }
        pending->answer(r);
    };
    const std::string name = call.name;
    bool handled = hooks_.command && hooks_.command(call);
    if (!handled) pending->answer(fail("Command " + name + " not found"));
}

void PageBridge::emit(std::string_view event, const std::string& payload_json) {
    if (!view_) return;
    const std::string payload = valid_utf8(payload_json);
    std::string name(event);
    if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return;

    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&args, "{sv}", "event", g_variant_new_string(name.c_str()));
    g_variant_builder_add(&args, "{sv}", "payload", g_variant_new_string(payload.c_str()));
    // WebKit takes a reference of its own and leaves the floating one: ours, sunk, goes here.
    const handle::Variant arguments(g_variant_ref_sink(g_variant_builder_end(&args)));
    const std::string_view body = deliver_event_body();
    webkit_web_view_call_async_javascript_function(
        view_, body.data(), static_cast<gssize>(body.size()), arguments.get(), nullptr, nullptr,
        nullptr,
        [](GObject* view, GAsyncResult* result, gpointer) {
            handle::Error error;
            handle::Object<JSCValue> v(webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(view), result, error.out()));
        },
        nullptr);
}

}  // namespace gyrolune::platform::linux_host
