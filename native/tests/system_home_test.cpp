#include <gtest/gtest.h>

#include "system/home.h"

namespace gyrolune::system {
namespace {

TEST(SystemHome, ExpandsALeadingTildeAgainstTheHome) {
    struct Case {
        const char* text;
        const char* home;
        const char* expanded;  // nullptr: the "no home" error
    };
    const Case cases[] = {
        {"~", "/home/u", "/home/u"},
        {"~/Desktop", "/home/u", "/home/u/Desktop"},
        {"~other", "/home/u", "/home/uother"},  // never another user's home
        {"", "/home/u", ""},
        {"Desktop", "/home/u", "Desktop"},
        {"/etc/~", "/home/u", "/etc/~"},
        {"Desktop", "", "Desktop"},
        {"", "", ""},
        {"~", "", nullptr},
        {"~/Desktop", "", nullptr},  // not "/Desktop"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" home \"" << c.home << '"');
        auto result = expand(c.text, c.home);
        if (c.expanded) {
            ASSERT_TRUE(result.ok()) << result.error();
            EXPECT_EQ(result.value(), c.expanded);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), "找不到个人文件夹");
        }
    }
}

}  // namespace
}  // namespace gyrolune::system
