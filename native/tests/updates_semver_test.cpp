// Semantic-version precedence, which decides whether an offered version is newer than ours.
#include <gtest/gtest.h>

#include "util/semver.h"

namespace gyrolune::util {
namespace {

SemVer v(const char* text) {
    auto parsed = parse_semver(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(SemVer{});
}

TEST(SemverPrecedence, FollowsTheOrderOfSemanticVersioning) {
    // Each one ranks strictly before the next.
    const char* ordered[] = {"0.1.0",
                             "0.1.1",
                             "0.2.0-alpha",
                             "0.2.0-alpha.1",
                             "0.2.0-alpha.beta",
                             "0.2.0-beta",
                             "0.2.0-beta.2",
                             "0.2.0-beta.11",
                             "0.2.0-rc.1",
                             "0.2.0",
                             "0.10.0",
                             "1.0.0",
                             "18446744073709551615.0.0"};
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        SCOPED_TRACE(std::string(ordered[i]) + " < " + ordered[i + 1]);
        EXPECT_LT(compare_precedence(v(ordered[i]), v(ordered[i + 1])), 0);
        EXPECT_GT(compare_precedence(v(ordered[i + 1]), v(ordered[i])), 0);
    }
}

TEST(SemverPrecedence, BuildMetadataNeverCounts) {
    struct Case {
        const char* a;
        const char* b;
    };
    for (const Case c : {Case{"0.1.0+build.5", "0.1.0"}, Case{"1.0.0-rc.1+a", "1.0.0-rc.1+b"},
                         Case{"2.0.0", "2.0.0"}}) {
        SCOPED_TRACE(std::string(c.a) + " = " + c.b);
        EXPECT_EQ(compare_precedence(v(c.a), v(c.b)), 0);
    }
}

}  // namespace
}  // namespace gyrolune::util
