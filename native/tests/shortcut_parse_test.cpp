// The summon shortcut grammar: accepted texts, their accelerators, and each refusal's message in
// the order the checks run.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "actions/key_table.h"
#include "shortcut/parse_shortcut.h"

namespace gyrolune::shortcut {
namespace {

using platform::Accelerator;

Accelerator acc(std::string mods, std::string code) {
    Accelerator a;
    a.control = mods.find('C') != std::string::npos;
    a.alt = mods.find('O') != std::string::npos;
    a.shift = mods.find('S') != std::string::npos;
    a.super = mods.find('M') != std::string::npos;
    a.code = std::move(code);
    return a;
}

TEST(ParseShortcut, AcceptedTextsAndTheirAccelerators) {
    const struct {
        std::string text;
        Accelerator expected;  // modifiers: C control, O option, S shift, M command
    } cases[] = {
        {"CommandOrControl+Shift+D", acc("MS", "KeyD")},
        {"Command+Shift+d", acc("MS", "KeyD")},
        {"Shift+Command+D", acc("MS", "KeyD")},
        {"Command+Command+CommandOrControl+Shift+D", acc("MS", "KeyD")},
        {"Option+Return", acc("O", "Enter")},
        {"Alt+Enter", acc("O", "Enter")},
        {"Alt+eNtEr", acc("O", "Enter")},
        {"Control+Option+Space", acc("CO", "Space")},
        {"Control+Option+Shift+Command+7", acc("COSM", "Digit7")},
        {"Command+0", acc("M", "Digit0")},
        {"Shift+F5", acc("S", "F5")},
        {"Shift+f20", acc("S", "F20")},
        {"Command+F05", acc("M", "F5")},
        {"Command+F00000000000000000000000000000001", acc("M", "F1")},
        {"Command+F010", acc("M", "F10")},
        {"Command+F", acc("M", "KeyF")},
        {"Control+up", acc("C", "ArrowUp")},
        {"Control+DOWN", acc("C", "ArrowDown")},
        {"Control+Left", acc("C", "ArrowLeft")},
        {"Control+Right", acc("C", "ArrowRight")},
        {"Command+Tab", acc("M", "Tab")},
        {"Command+Minus", acc("M", "Minus")},
        {"Command+Equal", acc("M", "Equal")},
        {"Command+Quote", acc("M", "Quote")},
        {"Command+Comma", acc("M", "Comma")},
        {"Command+Period", acc("M", "Period")},
        {"Command+Slash", acc("M", "Slash")},
        {"Command+Backslash", acc("M", "Backslash")},
        {"Command+Semicolon", acc("M", "Semicolon")},
        {"Command+Backquote", acc("M", "Backquote")},
        {"Command+BracketLeft", acc("M", "BracketLeft")},
        {"Command+bracketright", acc("M", "BracketRight")},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_shortcut(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
        EXPECT_EQ(parsed.value(), c.expected) << c.text;
    }
}

TEST(ParseShortcut, RefusalsNameTheFirstBrokenRule) {
    const std::string need = "快捷键必须包含至少一个修饰键";
    const std::string shift = "只按 Shift 加一个键会和打字冲突，再加一个 Super、Ctrl 或 Alt";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", need},
        {"D", need},
        {"Command", need},
        {"Ctrl+D", "不支持的修饰键：Ctrl"},
        {"command+D", "不支持的修饰键：command"},
        {"Command + D", "不支持的修饰键：Command "},
        {"Command++D", "不支持的修饰键："},
        {"Super+Esc", "不支持的修饰键：Super"},
        {"Shift+Ctrl+A", "不支持的修饰键：Ctrl"},
        {"Command+", "不支持的按键："},
        {"Command+Esc", "不支持的按键：Esc"},
        {"Command+Escape", "不支持的按键：Escape"},
        {"Command+Delete", "不支持的按键：Delete"},
        {"Command+Home", "不支持的按键：Home"},
        {"Command+PageUp", "不支持的按键：PageUp"},
        {"Command+F0", "不支持的按键：F0"},
        {"Command+f21", "不支持的按键：f21"},
        {"Command+F00", "不支持的按键：F00"},
        {"Command+F1a", "不支持的按键：F1a"},
        {"Command+F+1", "不支持的修饰键：F"},
        {"Command+F-1", "不支持的按键：F-1"},
        {"Command+F 5", "不支持的按键：F 5"},
        {"Command+F5 ", "不支持的按键：F5 "},
        // Digits outside ASCII never count as a function-key number.
        {"Command+F\u0665", "不支持的按键：F\u0665"},
        {"Command+F\uff15", "不支持的按键：F\uff15"},
        // Far more digits than any integer holds: refused, not wrapped round to a small number.
        {"Command+F18446744073709551621", "不支持的按键：F18446744073709551621"},
        {"Command+F4294967301", "不支持的按键：F4294967301"},
        {"Command+F99999999999999999999999999999999999999",
         "不支持的按键：F99999999999999999999999999999999999999"},
        // A single letter outside ASCII is not a key.
        {"Command+é", "不支持的按键：é"},
        {"Command+Ä", "不支持的按键：Ä"},
        {"Command+汉", "不支持的按键：汉"},
        {"Command+\u0661", "不支持的按键：\u0661"},
        {"Command+.", "不支持的按键：."},
        {"Command+Numpad1", "不支持的按键：Numpad1"},
        {"Command+KeyD", "不支持的按键：KeyD"},
        {"Shift+A", shift},
        {"Shift+F", shift},
        {"Shift+Shift+A", shift},
        {"Shift+Space", shift},
        {"Shift+F0", "不支持的按键：F0"},
        {"Shift+Esc", "不支持的按键：Esc"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_shortcut(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.error(), c.message) << c.text;
    }
}

// Every accelerator the settings window can write from a recording: the words Control, Option,
// Shift, Command in that order, then an accelerator key name.
TEST(ParseShortcut, EveryRecordableAcceleratorParsesToAKeyOfTheKeyTable) {
    const std::vector<std::string> words = {"Control", "Option", "Shift", "Command"};
    std::vector<std::string> keys = {
        "Space",     "Return", "Tab",   "Up",          "Down",         "Left",
        "Right",     "Minus",  "Equal", "BracketLeft", "BracketRight", "Backslash",
        "Semicolon", "Quote",  "Comma", "Period",      "Slash",        "Backquote"};
    for (char c = 'A'; c <= 'Z'; ++c) keys.push_back(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) keys.push_back(std::string(1, c));
    for (int n = 1; n <= 20; ++n) keys.push_back("F" + std::to_string(n));

    for (unsigned bits = 1; bits < 16; ++bits) {
        std::string prefix;
        for (unsigned i = 0; i < 4; ++i) {
            if (bits & (1u << i)) prefix += words[i] + "+";
        }
        for (const std::string& key : keys) {
            const std::string text = prefix + key;
            const auto parsed = parse_shortcut(text);
            const bool function_key = key.size() > 1 && key[0] == 'F' && std::isdigit(key[1]);
            if (bits == 4u && !function_key) {
                EXPECT_FALSE(parsed.ok()) << text;
                continue;
            }
            ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error();
            EXPECT_EQ(parsed->control, (bits & 1u) != 0) << text;
            EXPECT_EQ(parsed->alt, (bits & 2u) != 0) << text;
            EXPECT_EQ(parsed->shift, (bits & 4u) != 0) << text;
            EXPECT_EQ(parsed->super, (bits & 8u) != 0) << text;
            // The grab layer finds the physical key through the key table.
            EXPECT_TRUE(custom_action::find_key_by_event_code(parsed->code)) << parsed->code;
        }
    }
}

}  // namespace
}  // namespace gyrolune::shortcut
