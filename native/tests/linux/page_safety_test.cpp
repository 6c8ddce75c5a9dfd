// The bridge answers only the application's own documents, and the page never leaves them.
#include <gtest/gtest.h>

#include "page_host_fixture.h"
#include "platform/linux/page/page_bridge.h"
#include "platform/linux/page/page_scheme.h"

namespace gyrolune::testing {
namespace {

using platform::linux_host::kForeignDocumentRefusal;
using platform::linux_host::PageBridge;

TEST_F(PageHostTest, ANavigationAwayFromThePageIsRefused) {
    ASSERT_TRUE(all_ready());
    WebKitWebView* view = host_->find("settings")->view();
    const std::string before = webkit_web_view_get_uri(view);
    for (const char* target :
         {"http://127.0.0.1:9/", "file:///etc/hostname", "data:text/html,<p>x</p>",
          "gyrolune://localhost.example/index.html"}) {
        host_->emit_to("settings", "navigate", std::string(R"({"to":")") + target + "\"}");
        spin_for(std::chrono::milliseconds(400));
        EXPECT_EQ(webkit_web_view_get_uri(view), before) << target;
    }
    // Still the same living page: it answers an event.
    host_->emit_to("settings", "ping", "1");
    EXPECT_TRUE(wait_for("event", 1, "settings"));
    EXPECT_EQ(reports("ready", "settings").size(), 1u) << "the page was not loaded again";
}

TEST_F(PageHostTest, AFrameOfAnotherOriginIsNotLoaded) {
    ASSERT_TRUE(all_ready());
    const int calls_before = calls_;
    // Were it loaded, the frame would call the channel directly.
    host_->emit_to(
        "main", "frame",
        R"({"src":"data:text/html,<script>webkit.messageHandlers.gyrolune.postMessage({kind:'invoke',cmd:'report',args:'{\"what\":\"from_frame\"}'})</script><p>loaded</p>"})");
    ASSERT_TRUE(wait_for("frame_content", 1, "main"));
    EXPECT_TRUE(reports("from_frame").empty());
    const std::string content = reports("frame_content", "main")[0]->data.as_string();
    EXPECT_EQ(content.find("loaded"), std::string::npos) << content;
    EXPECT_EQ(calls_, calls_before + 1) << "only the page's own report reached the core";
}

// A document from elsewhere in a view wired to the bridge: its calls are refused before the core
// sees them, and the bridge object is not even defined there.
TEST(PageBridgeSender, ACallFromADocumentOutsideTheSchemeIsRefused) {
    GYROLUNE_REQUIRE_DISPLAY();
    int commands = 0;
    platform::linux_host::BridgeHooks hooks;
    hooks.command = [&](platform::CommandCall& call) {
        ++commands;
        call.reply(std::string("\"answered\""));
        return true;
    };
    hooks.on_main = [] { return true; };
    PageBridge bridge("main", {"window:hide"}, hooks);
    WebKitWebView* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", bridge.manager(), nullptr));
    g_object_ref_sink(view);
    bridge.attach(view);
    webkit_web_view_load_html(view,
                              "<script>"
                              "const bridgeType = typeof window.__GYROLUNE__;"
                              "window.webkit.messageHandlers.gyrolune"
                              "  .postMessage({kind: 'invoke', cmd: 'echo', args: '{}'})"
                              "  .then(r => { document.title = bridgeType + '|resolved|' + r; },"
                              "        e => { document.title = bridgeType + '|rejected|' + e; });"
                              "</script>",
                              "http://127.0.0.1/");
    ASSERT_TRUE(spin_until([&] {
        const char* t = webkit_web_view_get_title(view);
        return t && std::string(t).find('|') != std::string::npos;
    }));
    const std::string title = webkit_web_view_get_title(view);
    EXPECT_EQ(title, "undefined|resolved|0" + std::string(kForeignDocumentRefusal))
        << "the raw channel answers with the refusal; the bridge script would reject with it";
    EXPECT_EQ(commands, 0);
    g_object_unref(view);
}

TEST(PageUris, OnlyThePageOriginCounts) {
    using platform::linux_host::is_page_uri;
    struct Case {
        const char* uri;
        bool page;
    } cases[] = {
        {"gyrolune://localhost/index.html", true},
        {"gyrolune://localhost/", true},
        {"gyrolune://localhost", true},
        {"gyrolune://localhost.evil.example/index.html", false},
        {"gyrolune://localhost:8080/index.html", false},
        {"gyrolune://localhost@evil.example/", false},
        {"gyrolune://evil.example/index.html", false},
        {"http://localhost/index.html", false},
        {"file:///index.html", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_page_uri(c.uri), c.page) << c.uri;
}

}  // namespace
}  // namespace gyrolune::testing
