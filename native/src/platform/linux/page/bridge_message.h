// What a page may send over the host bridge, read without WebKit: the message's properties as
// plain values, and what the bridge makes of them. A page can send any value; only a message of
// the page's own document, of a known kind, with every property it needs, reaches the core.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrolune::platform::linux_host {

// The answer the page gets for a call from a document that is not the page's own.
inline constexpr std::string_view kForeignDocumentRefusal =
    "the host bridge answers only the application's own page";

// A message as the page's script posted it: whether it is an object, and its properties "kind",
// "cmd" and "args" where they are strings (absent otherwise).
struct BridgeMessage {
    bool object = false;
    std::optional<std::string> kind, cmd, args;
};

// What the bridge does with one message.
struct BridgeRequest {
    enum class Action { refuse, invoke, hide, drag };
    Action action = Action::refuse;
    std::string refusal;             // refuse: the error text the page gets
    std::string command, arguments;  // invoke: the command's name and its JSON object text
};

// Reads a message from the document at `sender` (empty when the view has none). Invoke needs
// "cmd" and an "args" text that begins an object; hide and drag need `grant` to name
// "window:hide" and "window:start-dragging". A document not of the page's scheme is refused
// whatever it sent.
BridgeRequest read_bridge_message(std::string_view sender, const BridgeMessage& message,
                                  const std::vector<std::string>& grant);

// `text` with every invalid UTF-8 sequence replaced (a JS string cannot carry one).
std::string valid_utf8(std::string_view text);

// The text a reply goes to the page as: "1" and the JSON reply, or "0" and the error text, as
// valid UTF-8.
std::string reply_wire(bool ok, std::string_view text);

}  // namespace gyrolune::platform::linux_host
