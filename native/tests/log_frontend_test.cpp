// The page's log entries: the first 300 characters, the "[ui] " prefix, and control characters
// escaped so that a page cannot write a line that looks like the core's.
#include <gtest/gtest.h>

#include "log/log.h"
#include "support/log_env.h"
#include "support/shell_app.h"

namespace gyrolune::app {
namespace {

using testing::TempHome;

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(LogFrontend, KeepsTheFirst300CharactersAndEscapesControls) {
    const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600, four bytes
    struct Case {
        const char* what;
        std::string message;
        std::string entry;
    };
    const std::vector<Case> cases = {
        {"short message", "dial opened", "[ui] dial opened"},
        {"empty message", "", "[ui] "},
        {"exactly 300", std::string(300, 'x'), "[ui] " + std::string(300, 'x')},
        {"301 is cut to 300", std::string(301, 'x'), "[ui] " + std::string(300, 'x')},
        {"300 four-byte characters are whole", repeat(grin, 300), "[ui] " + repeat(grin, 300)},
        {"301 four-byte characters", repeat(grin, 301), "[ui] " + repeat(grin, 300)},
        {"Chinese counts characters, not bytes", repeat("设置", 151),
         "[ui] " + repeat("设置", 150)},
        {"line feed", "a\nb", "[ui] a\\nb"},
        {"carriage return", "a\rb", "[ui] a\\rb"},
        {"tab", "a\tb", "[ui] a\\tb"},
        {"other C0 controls", std::string("\x00\x1b[31m\x1f", 7), "[ui] \\u0000\\u001b[31m\\u001f"},
        {"delete", "a\x7f", "[ui] a\\u007f"},
        {"C1 next-line",
         "a\xC2\x85"
         "b",
         "[ui] a\\u0085b"},
        {"no-break space is not a control",
         "a\xC2\xA0"
         "b",
         "[ui] a\xC2\xA0"
         "b"},
        {"a forged core line", "ok\ntray registered: true", "[ui] ok\\ntray registered: true"},
        {"the cut counts the raw characters", std::string(299, 'x') + "\n\n",
         "[ui] " + std::string(299, 'x') + "\\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(log::frontend_log_entry(c.message), c.entry) << c.what;

    const std::string whole = log::frontend_log_entry(repeat(grin, 300));
    EXPECT_EQ(whole.size(), 5u + 1200u);
}

TEST(LogQuoted, QuotesBackslashesAndControlCharactersAreEscaped) {
    EXPECT_EQ(log::quoted("org.gnome.Terminal.desktop"), "\"org.gnome.Terminal.desktop\"");
    EXPECT_EQ(log::quoted("say \"hi\" \\ bye"), "\"say \\\"hi\\\" \\\\ bye\"");
    EXPECT_EQ(log::quoted("two\nlines\r\tand\x01\x7f"), "\"two\\nlines\\r\\tand\\u{1}\\u{7f}\"");
    EXPECT_EQ(log::quoted("快捷指令"), "\"快捷指令\"");
}

TEST(LogFrontend, TheCommandWritesOneLineAndAnswersNull) {
    TempHome home;
    testing::ShellApp shell;
    const auto r = shell.call("log_frontend", R"({"message":"first\nsetup: forged\r\n"})");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), "null");
    EXPECT_EQ(TempHome::read(home.log_file()), "[ui] first\\nsetup: forged\\r\\n\n");
}

}  // namespace
}  // namespace gyrolune::app
