#include <gtest/gtest.h>

#include "system/desktop_id.h"
#include "system/unicode_lower.h"
#include "text/utf8.h"

namespace gyrolune::system {
namespace {

TEST(SystemDesktopId, ResolvesAWindowToItsApplication) {
    const AppIndex index = {
        {"org.gnome.Terminal.desktop", ""},
        {"firefox-esr.desktop", "Firefox-esr"},
        {"org.kde.konsole.desktop", ""},
        {"kde-dolphin.desktop", ""},
        {"xterm.desktop", ""},
        {"code.desktop", "Code"},
    };
    struct Case {
        WindowHints hints;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {{"org.gnome.Terminal", "", "gnome-terminal-server", "Gnome-terminal"},
         "org.gnome.Terminal.desktop"},
        {{"", "org.kde.konsole", "konsole", "konsole"}, "org.kde.konsole.desktop"},
        {{"", "/usr/share/applications/kde-dolphin.desktop", "", ""}, "kde-dolphin.desktop"},
        {{"", "", "Navigator", "Firefox-esr"}, "firefox-esr.desktop"},  // StartupWMClass
        {{"", "", "code", "Code"}, "code.desktop"},
        {{"", "", "xterm", "XTerm"}, "xterm.desktop"},      // lower-cased class
        {{"", "", "myapp", "Unknown"}, "unknown.desktop"},  // nothing installed: first guess
        {{"org.example.NotInstalled", "", "xterm", "XTerm"},
         "xterm.desktop"},  // installed beats guessed
        {{"org.example.NotInstalled", "", "", ""}, "org.example.NotInstalled.desktop"},
        {{" ", "", "", ""}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hints.gtk_application_id + "|" + c.hints.kde_desktop_file + "|" +
                     c.hints.wm_instance + "|" + c.hints.wm_class);
        EXPECT_EQ(resolve_desktop_id(c.hints, index), c.id);
    }
    EXPECT_EQ(desktop_id_for("kde/konsole.desktop"), "kde-konsole.desktop");
}

TEST(SystemText, LowerCasesAllOfUnicode) {
    struct Case {
        const char* text;
        const char* lower;
    };
    const Case cases[] = {
        {"Zebra", "zebra"}, {"ÉCLAIR", "éclair"}, {"ΑΒΓ", "αβγ"}, {"ДОМ", "дом"},
        {"İ", "i\xcc\x87"}, {"Ǆ", "ǆ"},           {"Ａ", "ａ"},   {"𐐀", "𐐨"},
        {"文件", "文件"},   {"ǅ", "ǆ"},           {"Ā", "ā"},     {"bad\xff", "bad\xef\xbf\xbd"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_lower(c.text), c.lower) << c.text;
}

TEST(SystemText, TrimsAndEscapes) {
    EXPECT_EQ(utf8::trim(" \t x y \xe3\x80\x80\n"), "x y");
    EXPECT_EQ(utf8::trim_end("  x  "), "  x");
    EXPECT_EQ(utf8::escape_control("a\nb\r\tc\\d\x1b\x7f\xc2\x85é"),
              "a\\nb\\r\\tc\\\\d\\u{1b}\\u{7f}\\u{85}é");
    EXPECT_EQ(utf8::escape_control("\xff"), "\\xff");
    EXPECT_TRUE(utf8::is_valid("文件"));
    EXPECT_FALSE(utf8::is_valid("\xed\xa0\x80"));  // a surrogate
    EXPECT_EQ(utf8::lossy("a\xe6\x96x"), "a\xef\xbf\xbdx");
}

}  // namespace
}  // namespace gyrolune::system
