// The key and modifier tables: unique rows, X11 columns that agree with the system's own keyboard
// data, and the JSON form the page's tables are compared with.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "actions/key_table.h"
#include "actions/key_tables_json.h"

namespace gyrolune::custom_action {
namespace {

std::string read_file(const char* path) {
    std::ifstream in(path);
    if (!in) return {};
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(KeyTable, NamesCodesAndKeycodesAreUnique) {
    std::set<std::string_view> names, codes, xkb;
    std::set<int> mac, x11;
    for (const KeyInfo& k : key_table()) {
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        EXPECT_TRUE(codes.insert(k.event_code).second) << k.event_code;
        EXPECT_TRUE(xkb.insert(k.xkb_name).second) << k.xkb_name;
        EXPECT_TRUE(mac.insert(k.mac_key_code).second) << k.name;
        EXPECT_TRUE(x11.insert(k.x11_keycode).second) << k.name;
        EXPECT_EQ(find_key(k.name), &k - key_table().data());
        EXPECT_EQ(find_key_by_event_code(k.event_code), &k - key_table().data());
        // Names are what ids write after lower-casing, so they hold no capitals.
        for (char c : k.name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << k.name;
    }
    for (const ModifierInfo& m : modifier_table()) {
        EXPECT_FALSE(find_key(m.name)) << m.name;
        EXPECT_FALSE(x11.count(m.x11_keycode)) << m.name;
    }
}

// X keycode = evdev code + 8 on the evdev keymap, whose keycodes file names each physical key.
TEST(KeyTable, X11KeycodesMatchTheEvdevKeymap) {
    const std::string text = read_file("/usr/share/X11/xkb/keycodes/evdev");
    if (text.empty()) GTEST_SKIP() << "no XKB evdev keycodes file on this machine";
    std::map<std::string, int> keycodes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        char name[16];
        int code = 0;
        if (std::sscanf(line.c_str(), " <%15[A-Z0-9]> = %d ;", name, &code) == 2) {
            keycodes.emplace(name, code);
        }
    }
    for (const KeyInfo& k : key_table()) {
        const auto found = keycodes.find(std::string(k.xkb_name));
        ASSERT_NE(found, keycodes.end()) << k.name << " <" << k.xkb_name << ">";
        EXPECT_EQ(found->second, k.x11_keycode) << k.name;
    }
    const std::map<std::string_view, std::string> left_keys = {
        {"control", "LCTL"}, {"option", "LALT"}, {"shift", "LFSH"}, {"command", "LWIN"}};
    for (const ModifierInfo& m : modifier_table()) {
        EXPECT_EQ(keycodes[left_keys.at(m.name)], m.x11_keycode) << m.name;
    }
}

TEST(KeyTable, X11KeysymNamesExist) {
    const std::string text = read_file("/usr/include/X11/keysymdef.h");
    if (text.empty()) GTEST_SKIP() << "no X11 keysym header on this machine";
    auto defined = [&](std::string_view name) {
        return text.find("#define XK_" + std::string(name) + " ") != std::string::npos;
    };
    for (const KeyInfo& k : key_table()) EXPECT_TRUE(defined(k.x11_keysym)) << k.x11_keysym;
    for (const ModifierInfo& m : modifier_table()) EXPECT_TRUE(defined(m.x11_keysym)) << m.name;
}

TEST(KeyTablesJson, HoldsThePageColumnsInTableOrder) {
    const std::string json = key_tables_json();
    EXPECT_TRUE(json.starts_with(
        R"({"KEY_MODIFIERS":[["control","Ctrl","ctrlKey"],["option","Alt","altKey"],)"
        R"(["shift","Shift","shiftKey"],["command","Super","metaKey"]],"KEYS":[["a","KeyA","A"],)"))
        << json.substr(0, 200);
    EXPECT_NE(json.find(R"(["backslash","Backslash","\\"],["semicolon","Semicolon",";"],)"
                        R"(["quote","Quote","'"],)"),
              std::string::npos);
    EXPECT_NE(json.find(R"(["space","Space","空格"],["delete","Backspace","⌫"],)"
                        R"(["forwarddelete","Delete","⌦"],["escape","Escape","esc"],)"),
              std::string::npos);
    EXPECT_TRUE(json.ends_with(R"(["f19","F19","F19"],["f20","F20","F20"]]})"));
    // Every key has its row, in table order.
    std::size_t at = json.find("\"KEYS\"");
    for (const KeyInfo& k : key_table()) {
        const std::string row =
            "[\"" + std::string(k.name) + "\",\"" + std::string(k.event_code) + "\",";
        const std::size_t found = json.find(row, at);
        ASSERT_NE(found, std::string::npos) << row;
        at = found + row.size();
    }
}

}  // namespace
}  // namespace gyrolune::custom_action
