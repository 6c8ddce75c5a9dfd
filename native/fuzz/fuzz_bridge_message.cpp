// What a page can send over the host bridge: any sender address and any message, an object or
// not, with any "kind", "cmd" and "args". Only a message of the page's own document reaches the
// core, and only an invoke with a command name and an object text; hide and drag need the grant.
// Every answer goes back as valid UTF-8 with its tag.
//
// The input is the sender, then kind, cmd and args, separated by 0xFF (never a byte of UTF-8); a
// field that is only 0xFE is absent (not a string), and a message of fewer than four fields is
// not an object.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/linux/page/bridge_message.h"
#include "platform/linux/page/page_scheme.h"

namespace {

using namespace gyrolune;
using platform::linux_host::BridgeMessage;
using platform::linux_host::BridgeRequest;

bool valid(const std::string& text) {
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) &&
           text.find('\0') == std::string::npos;
}

std::vector<std::string_view> fields_of(std::string_view input) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t cut = input.find('\xff');
        fields.push_back(input.substr(0, cut));
        if (cut == std::string_view::npos) return fields;
        input.remove_prefix(cut + 1);
    }
}

std::optional<std::string> field(std::string_view text) {
    if (text == "\xfe") return std::nullopt;
    return std::string(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::linux_host::is_page_uri;
    using platform::linux_host::read_bridge_message;
    using platform::linux_host::reply_wire;
    using platform::linux_host::valid_utf8;
    static const std::vector<std::string> kFull = {"window:hide", "window:start-dragging"};
    static const std::vector<std::string> kNone;

    const std::vector<std::string_view> fields = fields_of(fuzz::text_of(data, size));
    const std::string sender(fields[0]);
    BridgeMessage message;
    message.object = fields.size() >= 4;
    if (message.object) {
        message.kind = field(fields[1]);
        message.cmd = field(fields[2]);
        message.args = field(fields[3]);
    }

    for (const std::vector<std::string>* grant : {&kFull, &kNone}) {
        const BridgeRequest r = read_bridge_message(sender, message, *grant);
        const bool ours = is_page_uri(sender);
        const std::string kind = message.kind.value_or("");
        switch (r.action) {
            case BridgeRequest::Action::invoke:
                fuzz::check(ours && message.object && kind == "invoke",
                            "an invoke reaches the core only from the page's document", sender);
                fuzz::check(message.cmd && r.command == *message.cmd && message.args &&
                                r.arguments == *message.args,
                            "an invoke carries the command and arguments as sent");
                fuzz::check(!r.arguments.empty() && r.arguments.front() == '{',
                            "the arguments of an invoke are an object text", r.arguments);
                break;
            case BridgeRequest::Action::hide:
            case BridgeRequest::Action::drag:
                fuzz::check(ours && grant == &kFull,
                            "hide and drag only for the page's document, and only when granted");
                fuzz::check(kind == (r.action == BridgeRequest::Action::hide ? "hide" : "drag"),
                            "hide and drag only when asked for");
                break;
            case BridgeRequest::Action::refuse:
                fuzz::check(!r.refusal.empty(), "a refusal says why");
                break;
        }
        // The answer the page gets for a refusal, as it gets it.
        const std::string wire = reply_wire(false, r.refusal);
        fuzz::check(valid(wire) && wire.front() == '0', "a refusal goes back as tagged text", wire);
    }

    // Any text the core answers with, and any event payload, reaches the page as valid UTF-8,
    // unchanged when it already was.
    for (const std::string_view text : fields) {
        const std::string made = valid_utf8(text);
        fuzz::check(g_utf8_validate(made.data(), static_cast<gssize>(made.size()), nullptr),
                    "a text made valid is valid UTF-8");
        if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
            fuzz::check(made == text, "a valid text is left as it is", made);
        fuzz::check(valid_utf8(made) == made, "a text made valid stays as it is", made);
        const std::string wire = reply_wire(true, text);
        fuzz::check(valid(wire) && wire.front() == '1', "a reply goes back as tagged text", wire);
    }
    return 0;
}
