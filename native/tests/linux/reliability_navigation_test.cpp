// Every way a page script can try to leave the application's documents or open another window:
// each attempt is refused with a line in the app log naming where it wanted to go, and the page
// stays, alive and loaded once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/log_env.h"
#include "page_host_fixture.h"

namespace gyrolune::testing {
namespace {

// Runs `script` in the page of `view` and waits until it has run.
bool run_in_page(WebKitWebView* view, const std::string& script) {
    bool done = false;
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        [](GObject* object, GAsyncResult* result, gpointer flag) {
            GError* error = nullptr;
            if (JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object),
                                                                         result, &error))
                g_object_unref(v);
            g_clear_error(&error);
            *static_cast<bool*>(flag) = true;
        },
        &done);
    return spin_until([&] { return done; }, std::chrono::seconds(10));
}

struct Attempt {
    const char* way;
    std::string script;
    // Where the refusal line says the page wanted to go; empty when the web view stops the attempt
    // itself before the window is asked (the page must stay all the same).
    std::string logged;
};

std::vector<Attempt> attempts() {
    return {
        {"location to http", "location.href = 'http://example.invalid/x';",
         "http://example.invalid/x"},
        {"location.assign to ftp", "location.assign('ftp://example.invalid/f');",
         "ftp://example.invalid/f"},
        {"location.replace to mailto", "location.replace('mailto:someone@example.invalid');",
         "mailto:someone@example.invalid"},
        {"location to about:blank", "location.href = 'about:blank';", "about:blank"},
        {"a form posted to https",
         "const f = document.createElement('form'); f.method = 'post';"
         "f.action = 'https://example.invalid/post'; document.body.appendChild(f); f.submit();",
         "https://example.invalid/post"},
        {"a refresh written into the page",
         "const m = document.createElement('meta'); m.httpEquiv = 'refresh';"
         "m.content = '0;url=http://example.invalid/refresh'; document.head.appendChild(m);",
         "http://example.invalid/refresh"},
        {"a link opening a new window elsewhere",
         "const d = document.createElement('a'); d.href = 'https://example.invalid/blank';"
         "d.target = '_blank'; document.body.appendChild(d); d.click();",
         "https://example.invalid/blank"},
        {"a link opening a new window of the page itself",
         "const b = document.createElement('a'); b.href = 'gyrolune://localhost/index.html';"
         "b.target = '_blank'; document.body.appendChild(b); b.click();",
         "gyrolune://localhost/index.html"},
        {"line breaks in the address", "location.href = 'http://example.invalid/a%0d%0aforged';",
         "http://example.invalid/a%0d%0aforged"},
        {"a clicked link to a file",
         "const a = document.createElement('a'); a.href = 'file:///etc/hostname';"
         "document.body.appendChild(a); a.click();",
         ""},
        {"window.open", "window.open('https://example.invalid/popup');", ""},
        {"a port no browser connects to", "location.href = 'http://127.0.0.1:9/';", ""},
    };
}

TEST_F(PageHostTest, EveryWayOutOfThePageIsRefusedAndLogged) {
    TempHome home;  // the app log, where each refusal is written
    ASSERT_TRUE(all_ready());
    WebKitWebView* view = host_->find("settings")->view();
    const std::string before = webkit_web_view_get_uri(view);

    for (const Attempt& a : attempts()) {
        SCOPED_TRACE(a.way);
        ASSERT_TRUE(run_in_page(view, a.script));
        if (!a.logged.empty()) {
            const std::string line = "refused a navigation away from the page: " + a.logged + "\n";
            EXPECT_TRUE(spin_until(
                [&] { return TempHome::read(home.log_file()).find(line) != std::string::npos; },
                std::chrono::seconds(5)))
                << TempHome::read(home.log_file());
        }
        spin_for(std::chrono::milliseconds(a.logged.empty() ? 600 : 200));
        EXPECT_EQ(webkit_web_view_get_uri(view), before);
    }

    // Still the same living page, and no window loaded its page again.
    host_->emit_to("settings", "ping", "1");
    EXPECT_TRUE(wait_for("event", 1, "settings"));
    EXPECT_EQ(reports("ready", "settings").size(), 1u) << "the page was loaded again";
    EXPECT_EQ(reports("ready").size(), 3u);
}

}  // namespace
}  // namespace gyrolune::testing
