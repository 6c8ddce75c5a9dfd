// Key combinations of "keys:" actions: what parses, the canonical text, and the round trip.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "actions/key_combo.h"

namespace gyrolune::custom_action {
namespace {

TEST(KeyComboParse, AcceptsAnyOrderCaseAndBlanksAndGivesTheCanonicalSpec) {
    const struct {
        const char* text;
        const char* spec;
    } cases[] = {
        {"Command + Shift + 4", "shift+command+4"},
        {"shift+command+4", "shift+command+4"},
        {"command+shift+4", "shift+command+4"},
        {"a", "a"},
        {"A", "a"},
        {"f20", "f20"},
        {"command+f13", "command+f13"},
        {"COMMAND+OPTION+CONTROL+SHIFT+PageDown", "control+option+shift+command+pagedown"},
        {"4+command", "command+4"},
        {"\t control+\u3000space\u00a0", "control+space"},
        {"command+escape", "command+escape"},
        {"option+return", "option+return"},
        {"control+command+q", "control+command+q"},
    };
    for (const auto& c : cases) {
        const auto combo = KeyCombo::parse(c.text);
        ASSERT_TRUE(combo) << c.text;
        EXPECT_EQ(combo->spec(), c.spec) << c.text;
    }
}

TEST(KeyComboParse, RefusesBrokenCombinations) {
    for (const char* text : {"",
                             "command",
                             "command+",
                             "+a",
                             "command++a",
                             "command+command+a",
                             "a+b",
                             "cmd+a",
                             "ctrl+a",
                             "command+esc",
                             "command+enter",
                             "f21",
                             "f0",
                             "F 1",
                             "command+a+",
                             "shift+Shift+a",
                             "a+a",
                             "é",
                             "command+\xC3\x80",
                             "command+a\x01",
                             "space bar"}) {
        EXPECT_EQ(KeyCombo::parse(text), std::nullopt) << text;
    }
}

TEST(KeyComboRoundTrip, EveryKeyWithEverySetOfModifiersComesBackFromItsSpec) {
    for (std::uint8_t key = 0; key < kKeyCount; ++key) {
        for (unsigned bits = 0; bits < (1u << kModifierCount); ++bits) {
            KeyCombo combo;
            combo.key = key;
            for (unsigned m = 0; m < kModifierCount; ++m) {
                if (bits & (1u << m)) combo.modifiers.add(static_cast<Modifier>(m));
            }
            const std::string spec = combo.spec();
            const auto back = KeyCombo::parse(spec);
            ASSERT_TRUE(back) << spec;
            EXPECT_EQ(*back, combo) << spec;
            // Upper case parses to the same combination.
            std::string upper = spec;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(KeyCombo::parse(upper), combo) << upper;
        }
    }
}

TEST(KeyComboGlyphs, ModifiersInCanonicalOrderThenTheKey) {
    EXPECT_EQ(KeyCombo::parse("command+shift+4")->glyphs(), "Shift+Super+4");
    EXPECT_EQ(KeyCombo::parse("command+option+control+shift+backslash")->glyphs(),
              "Ctrl+Alt+Shift+Super+\\");
    EXPECT_EQ(KeyCombo::parse("space")->glyphs(), "空格");
}

TEST(KeyComboKeys, PostedCodesOfNamedKeys) {
    const struct {
        const char* name;
        int mac;
        int x11;
    } cases[] = {{"space", 0x31, 65}, {"return", 0x24, 36}, {"forwarddelete", 0x75, 119},
                 {"f17", 0x40, 195},  {"a", 0x00, 38},      {"0", 0x1d, 19},
                 {"grave", 0x32, 49}, {"f11", 0x67, 95},    {"pagedown", 0x79, 117}};
    for (const auto& c : cases) {
        const auto combo = KeyCombo::parse(c.name);
        ASSERT_TRUE(combo) << c.name;
        EXPECT_EQ(combo->key_info().mac_key_code, c.mac) << c.name;
        EXPECT_EQ(combo->key_info().x11_keycode, c.x11) << c.name;
    }
}

}  // namespace
}  // namespace gyrolune::custom_action
