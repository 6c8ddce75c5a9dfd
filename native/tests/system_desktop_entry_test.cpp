// The text rules every desktop entry shares: which lines are keys of the [Desktop Entry] group, and
// string values escaped and read back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "system/desktop_entry.h"

namespace gyrolune::system {
namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

Keys keys_of(std::string_view text, bool* has_group = nullptr) {
    Keys keys;
    const bool group = for_each_entry_key(
        text, [&](std::string_view key, std::string_view value) { keys.emplace_back(key, value); });
    if (has_group != nullptr) *has_group = group;
    return keys;
}

TEST(DesktopEntryText, OnlyKeysOfTheEntryGroupAreVisitedTrimmedAndInOrder) {
    bool group = false;
    const Keys keys = keys_of(
        "Name=before any group\n"
        "# comment\n"
        "[Desktop Entry]\r\n"
        "  Name = A  \\s \r\n"
        "\n"
        "# Hidden=true\n"
        "no equals sign\n"
        "Hidden=1\n"
        "[Desktop Action extra]\n"
        "Name=Not the name\n"
        "[Desktop Entry]\n"
        "Hidden=false",
        &group);
    EXPECT_TRUE(group);
    EXPECT_EQ(keys, (Keys{{"Name", "A  \\s"}, {"Hidden", "1"}, {"Hidden", "false"}}));

    EXPECT_EQ(keys_of("Name=x\n[Other]\nType=Application\n", &group), Keys{});
    EXPECT_FALSE(group) << "a text without the group is no entry";
}

TEST(DesktopEntryText, StringValuesReadBackAsTheyWereWritten) {
    for (const std::string value : {"GyroLune", " lead", "back\\slash", "a\nb\tc\rd",
                                    "  two \\s lead", "trail ", "\ttabs\t", " ", ""}) {
        // Written into an entry's line and read from there, as the desktop reads it.
        const Keys read = keys_of("[Desktop Entry]\nName=" + escape_entry_value(value) + "\n");
        ASSERT_EQ(read.size(), 1u) << testing::PrintToString(value);
        EXPECT_EQ(unescape_entry_value(read[0].second), value) << testing::PrintToString(value);
    }
    EXPECT_EQ(escape_entry_value(" a\\b\n"), "\\sa\\\\b\\n");
    EXPECT_EQ(unescape_entry_value("\\sa\\x\\"), " a\\x\\") << "unknown escapes stay as written";
}

TEST(DesktopEntryText, BooleansAreWordsOrDigits) {
    EXPECT_TRUE(entry_true("true"));
    EXPECT_TRUE(entry_true("1"));
    EXPECT_FALSE(entry_true("True"));
    EXPECT_TRUE(entry_false("false"));
    EXPECT_TRUE(entry_false("0"));
    EXPECT_FALSE(entry_false(""));
}

}  // namespace
}  // namespace gyrolune::system
