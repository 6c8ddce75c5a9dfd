#include "platform/linux/page_bridge.h"

#include <algorithm>
#include <memory>

#include "platform/linux/bridge_script.h"
#include "platform/linux/page_scheme.h"

namespace gyrolune::platform::linux_host {

namespace {

// One pending answer to the page. The first answer wins; later ones are dropped.
class PendingAnswer {
  public:
    PendingAnswer(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)),
          context_(JSC_CONTEXT(g_object_ref(context))) {}
    ~PendingAnswer() {
        // A call nobody answered (the application exits first) is rejected rather than left
        // hanging.
        if (reply_) send('0', "the application did not answer");
        g_object_unref(context_);
    }

    void answer(const Result<std::string>& r) {
        if (!reply_) return;
        if (r.ok())
            send('1', r.value());
        else
            send('0', r.error());
    }

  private:
    void send(char tag, const std::string& text) {
        std::string wire(1, tag);
        wire += text;
        // A JS string cannot carry invalid UTF-8; the core's writers never produce any.
        if (!g_utf8_validate(wire.data(), static_cast<gssize>(wire.size()), nullptr)) {
            gchar* valid = g_utf8_make_valid(wire.data(), static_cast<gssize>(wire.size()));
            wire = valid;
            g_free(valid);
        }
        JSCValue* value = jsc_value_new_string_from_bytes(
            context_, g_bytes_new_take(g_memdup2(wire.data(), wire.size()), wire.size()));
        webkit_script_message_reply_return_value(reply_, value);
        g_object_unref(value);
        webkit_script_message_reply_unref(reply_);
        reply_ = nullptr;
    }

    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

std::string string_property(JSCValue* object, const char* name, bool* present) {
    JSCValue* v = jsc_value_object_get_property(object, name);
    std::string out;
    *present = v && jsc_value_is_string(v);
    if (*present) {
        GBytes* bytes = jsc_value_to_string_as_bytes(v);
        gsize size = 0;
        const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        out.assign(data ? data : "", size);
        g_bytes_unref(bytes);
    }
    if (v) g_object_unref(v);
    return out;
}

}  // namespace

PageBridge::PageBridge(std::string label, std::vector<std::string> grant, BridgeHooks hooks)
    : label_(std::move(label)), grant_(std::move(grant)), hooks_(std::move(hooks)) {
    manager_ = webkit_user_content_manager_new();
    const std::string channel(kBridgeChannel);
    g_signal_connect(manager_, ("script-message-with-reply-received::" + channel).c_str(),
                     G_CALLBACK(&PageBridge::on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager_, channel.c_str(), nullptr);

    const std::string source = bridge_script(label_);
    const std::string allow = std::string(kPageOrigin) + "/*";
    const char* allow_list[] = {allow.c_str(), nullptr};
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(manager_, script);
    webkit_user_script_unref(script);
}

PageBridge::~PageBridge() {
    g_signal_handlers_disconnect_by_data(manager_, this);
    g_object_unref(manager_);
}

bool PageBridge::granted(std::string_view operation) const {
    return std::find(grant_.begin(), grant_.end(), operation) != grant_.end();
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
    if (!uri || !is_page_uri(uri)) {
        pending->answer(fail(std::string(kForeignDocumentRefusal)));
        return;
    }
    if (!jsc_value_is_object(message)) {
        pending->answer(fail("malformed bridge message"));
        return;
    }
    bool has_kind = false;
    const std::string kind = string_property(message, "kind", &has_kind);

    if (kind == "invoke") {
        bool has_cmd = false, has_args = false;
        CommandCall call;
        call.window = label_;
        call.name = string_property(message, "cmd", &has_cmd);
        call.arguments = string_property(message, "args", &has_args);
        if (!has_cmd || !has_args) {
            pending->answer(fail("malformed bridge message"));
            return;
        }
        if (call.arguments.empty() || call.arguments.front() != '{') {
            pending->answer(fail("invalid args for command `" + call.name +
                                 "`: the arguments must be an object"));
            return;
        }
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
        return;
    }
    if (kind == "hide" && granted("window:hide")) {
        if (hooks_.hide) hooks_.hide();
        pending->answer(std::string("null"));
        return;
    }
    if (kind == "drag" && granted("window:start-dragging")) {
        if (hooks_.drag) hooks_.drag();
        pending->answer(std::string("null"));
        return;
    }
    pending->answer(fail("the page may not call `" + (has_kind ? kind : std::string("?")) + "`"));
}

void PageBridge::emit(std::string_view event, const std::string& payload_json) {
    if (!view_) return;
    std::string payload = payload_json;
    if (!g_utf8_validate(payload.data(), static_cast<gssize>(payload.size()), nullptr)) {
        gchar* valid = g_utf8_make_valid(payload.data(), static_cast<gssize>(payload.size()));
        payload = valid;
        g_free(valid);
    }
    std::string name(event);
    if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return;

    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&args, "{sv}", "event", g_variant_new_string(name.c_str()));
    g_variant_builder_add(&args, "{sv}", "payload", g_variant_new_string(payload.c_str()));
    const std::string_view body = deliver_event_body();
    webkit_web_view_call_async_javascript_function(
        view_, body.data(), static_cast<gssize>(body.size()), g_variant_builder_end(&args), nullptr,
        nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            JSCValue* v = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(view), result, &error);
            if (v) g_object_unref(v);
            if (error) g_error_free(error);
        },
        nullptr);
}

}  // namespace gyrolune::platform::linux_host
