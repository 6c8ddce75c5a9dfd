// What the bridge makes of the messages a page can post: only a well-formed call from the page's
// own document reaches the core; everything else is refused with the text the page gets.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/linux/page/bridge_message.h"

namespace gyrolune::testing {
namespace {

using platform::linux_host::BridgeMessage;
using platform::linux_host::BridgeRequest;
using platform::linux_host::kForeignDocumentRefusal;
using platform::linux_host::read_bridge_message;
using platform::linux_host::reply_wire;
using Action = BridgeRequest::Action;

constexpr const char* kPage = "gyrolune://localhost/index.html";

BridgeMessage message(std::optional<std::string> kind, std::optional<std::string> cmd = {},
                      std::optional<std::string> args = {}) {
    return BridgeMessage{true, std::move(kind), std::move(cmd), std::move(args)};
}

TEST(BridgeMessage, OnlyAWellFormedCallOfThePageReachesTheCore) {
    struct Case {
        const char* what;
        std::string sender;
        BridgeMessage message;
        std::vector<std::string> grant;
        Action action;
        std::string refusal;
    } cases[] = {
        {"an invoke", kPage, message("invoke", "get_settings", "{}"), {}, Action::invoke, ""},
        {"another document",
         "https://example.com/",
         message("invoke", "get_settings", "{}"),
         {},
         Action::refuse,
         std::string(kForeignDocumentRefusal)},
        {"a look-alike host",
         "gyrolune://localhost.evil.example/",
         message("invoke", "quit", "{}"),
         {},
         Action::refuse,
         std::string(kForeignDocumentRefusal)},
        {"a view without a document",
         "",
         message("invoke", "quit", "{}"),
         {},
         Action::refuse,
         std::string(kForeignDocumentRefusal)},
        {"not an object", kPage, BridgeMessage{}, {}, Action::refuse, "malformed bridge message"},
        {"no command",
         kPage,
         message("invoke", std::nullopt, "{}"),
         {},
         Action::refuse,
         "malformed bridge message"},
        {"no arguments",
         kPage,
         message("invoke", "quit"),
         {},
         Action::refuse,
         "malformed bridge message"},
        {"arguments not an object",
         kPage,
         message("invoke", "quit", "[1]"),
         {},
         Action::refuse,
         "invalid args for command `quit`: the arguments must be an object"},
        {"empty arguments",
         kPage,
         message("invoke", "quit", ""),
         {},
         Action::refuse,
         "invalid args for command `quit`: the arguments must be an object"},
        {"hide, granted", kPage, message("hide"), {"window:hide"}, Action::hide, ""},
        {"hide, not granted",
         kPage,
         message("hide"),
         {"window:start-dragging"},
         Action::refuse,
         "the page may not call `hide`"},
        {"drag, granted", kPage, message("drag"), {"window:start-dragging"}, Action::drag, ""},
        {"an unknown kind",
         kPage,
         message("eval"),
         {"window:hide"},
         Action::refuse,
         "the page may not call `eval`"},
        {"a kind that is not a string",
         kPage,
         message(std::nullopt),
         {},
         Action::refuse,
         "the page may not call `?`"},
    };
    for (const Case& c : cases) {
        const BridgeRequest r = read_bridge_message(c.sender, c.message, c.grant);
        EXPECT_EQ(r.action, c.action) << c.what;
        EXPECT_EQ(r.refusal, c.refusal) << c.what;
        if (c.action == Action::invoke) {
            EXPECT_EQ(r.command, *c.message.cmd) << c.what;
            EXPECT_EQ(r.arguments, *c.message.args) << c.what;
        }
    }
}

TEST(BridgeMessage, RepliesGoBackTaggedAndAsValidUtf8) {
    EXPECT_EQ(reply_wire(true, "{\"a\":\"图\"}"), "1{\"a\":\"图\"}");
    EXPECT_EQ(reply_wire(false, "找不到"), "0找不到");
    // A broken sequence and a NUL become replacement characters; a JS string carries neither.
    EXPECT_EQ(reply_wire(false, std::string("a\xc3(b\0c", 6)),
              "0a\xef\xbf\xbd(b\xef\xbf\xbd"
              "c");
}

}  // namespace
}  // namespace gyrolune::testing
