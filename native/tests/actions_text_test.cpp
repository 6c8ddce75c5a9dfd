// Text rules under the action ids: UTF-8 decoding, white space, control characters and path
// components worked out by hand.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "actions/path_text.h"
#include "text/utf8.h"

namespace gyrolune::actions {
namespace {

TEST(Utf8Text, CountsScalarsAndRefusesIllFormedText) {
    EXPECT_EQ(utf8::scalar_count(""), 0u);
    EXPECT_EQ(utf8::scalar_count("a汉😀\u00e9"), 4u);
    for (const char* bad : {"\x80", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80",
                            "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xE6\xB1", "a\xFF"}) {
        EXPECT_EQ(utf8::scalar_count(bad), std::nullopt) << testing::PrintToString(bad);
    }
}

TEST(Utf8Text, WhiteSpaceAndControlSets) {
    for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A,
                       0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(utf8::is_whitespace(c)) << std::hex << static_cast<unsigned>(c);
    }
    for (char32_t c : {0x00, 0x1F, 0x21, 0x200B, 0x200C, 0xFEFF, 0x180E}) {
        EXPECT_FALSE(utf8::is_whitespace(c)) << std::hex << static_cast<unsigned>(c);
    }
    for (char32_t c : {0x00, 0x1F, 0x7F, 0x80, 0x9F}) EXPECT_TRUE(utf8::is_control(c));
    for (char32_t c : {0x20, 0x7E, 0xA0, 0x2028}) EXPECT_FALSE(utf8::is_control(c));
}

TEST(Utf8Text, TrimsUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(utf8::trim("\u3000\t a b \u00a0\n"), "a b");
    EXPECT_EQ(utf8::trim(" \u200b "), "\u200b");
    EXPECT_EQ(utf8::trim(" \xFF "), "\xFF");
    EXPECT_EQ(utf8::trim("\u2029"), "");
}

TEST(Utf8Text, LossyFormReplacesEachIllFormedPart) {
    EXPECT_EQ(utf8::lossy("ok汉"), "ok汉");
    EXPECT_EQ(utf8::lossy("a\xFF"
                          "b"),
              "a\uFFFD"
              "b");
    // A truncated three-byte sequence is one replacement; a lone continuation byte is another.
    EXPECT_EQ(utf8::lossy("\xE6\xB1z\x80"), "\uFFFDz\uFFFD");
    EXPECT_EQ(utf8::lossy("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");
}

TEST(PathText, FinalComponentAndStem) {
    const struct {
        const char* path;
        std::optional<std::string_view> name;
        std::optional<std::string_view> stem;
    } cases[] = {
        {"/Users/me/Documents/", "Documents", "Documents"},
        {"/Users/me/report.tar.gz", "report.tar.gz", "report.tar"},
        {"/a//b///", "b", "b"},
        {"/a/b/.", "b", "b"},
        {"/a/./b", "b", "b"},
        {"/a/..", std::nullopt, std::nullopt},
        {"/a/../", std::nullopt, std::nullopt},
        {"/..x", "..x", "."},
        {"/.app", ".app", ".app"},
        {"/x.", "x.", "x"},
        {"/", std::nullopt, std::nullopt},
        {"//", std::nullopt, std::nullopt},
        {"/.", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"name", "name", "name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(final_component(c.path), c.name) << c.path;
        EXPECT_EQ(file_stem(c.path), c.stem) << c.path;
    }
}

}  // namespace
}  // namespace gyrolune::actions
