#include "platform/linux/page/bridge_message.h"

#include <glib.h>

#include <algorithm>

#include "platform/linux/base/handles.h"
#include "platform/linux/page/page_scheme.h"

namespace gyrolune::platform::linux_host {
namespace {

BridgeRequest refuse(std::string text) {
    BridgeRequest out;
    out.refusal = std::move(text);
    return out;
}

BridgeRequest act(BridgeRequest::Action action) {
    BridgeRequest out;
    out.action = action;
    return out;
}

bool granted(const std::vector<std::string>& grant, std::string_view operation) {
    return std::find(grant.begin(), grant.end(), operation) != grant.end();
}

}  // namespace

BridgeRequest read_bridge_message(std::string_view sender, const BridgeMessage& message,
                                  const std::vector<std::string>& grant) {
    if (sender.empty() || !is_page_uri(sender)) return refuse(std::string(kForeignDocumentRefusal));
    if (!message.object) return refuse("malformed bridge message");
    const std::string kind = message.kind.value_or("");
    if (kind == "invoke") {
        if (!message.cmd || !message.args) return refuse("malformed bridge message");
        if (message.args->empty() || message.args->front() != '{')
            return refuse("invalid args for command `" + *message.cmd +
                          "`: the arguments must be an object");
        BridgeRequest out = act(BridgeRequest::Action::invoke);
        out.command = *message.cmd;
        out.arguments = *message.args;
        return out;
    }
    if (kind == "hide" && granted(grant, "window:hide")) return act(BridgeRequest::Action::hide);
    if (kind == "drag" && granted(grant, "window:start-dragging"))
        return act(BridgeRequest::Action::drag);
    return refuse("the page may not call `" + (message.kind ? kind : std::string("?")) + "`");
}

std::string valid_utf8(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return std::string(text);
    handle::Chars valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return valid.get();
}

std::string reply_wire(bool ok, std::string_view text) {
    std::string wire(1, ok ? '1' : '0');
    wire += text;
    return valid_utf8(wire);
}

}  // namespace gyrolune::platform::linux_host
