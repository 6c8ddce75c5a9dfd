// The page's debug hints: every GYROLUNE_DEBUG_ variable under the rest of its name in lower case.
#include <gtest/gtest.h>

#include <vector>

#include "shell/diagnostics.h"
#include "support/log_env.h"
#include "support/shell_app.h"

namespace gyrolune::shell {
namespace {

TEST(DebugHints, EveryDebugVariableUnderTheRestOfItsNameInLowerCase) {
    const std::vector<const char*> env = {
        "PATH=/usr/bin",
        "GYROLUNE_DEBUG_AT=120,340",
        "GYROLUNE_DEBUG_ITEMS=6",
        "GYROLUNE_DEBUG_OPEN=dial",
        "GYROLUNE_DEBUG_RUN=",
        "GYROLUNE_DEBUG_=bare",     // the empty key
        "GYROLUNE_DEBUG_ÉCRAN=2",   // Unicode lower-casing
        "GYROLUNE_DEBUG_at=later",  // same key as AT, later in the environment: wins
        "GYROLUNE_DEBUGX=no",       // prefix not complete
        "gyrolune_debug_skin=no",   // case-sensitive prefix
        "HOME=/home/tester",
        "GYROLUNE_DEBUG_BAD=\xff\xfe",    // value not UTF-8: left out
        "GYROLUNE_DEBUG_\xc3=1",          // name not UTF-8: left out
        "GYROLUNE_DEBUG_Q=\"quoted\"\n",  // written as JSON text
        "NO_EQUALS_SIGN",
    };
    EXPECT_EQ(
        debug_hints_of(env),
        R"({"":"bare","at":"later","items":"6","open":"dial","q":"\"quoted\"\n","run":"","écran":"2"})");
    EXPECT_EQ(debug_hints_of({}), "{}");
}

TEST(DebugHints, TheCommandReadsTheEnvironmentAtEachCall) {
    testing::ScopedEnv keep({"GYROLUNE_DEBUG_TESTHINT"});
    testing::ShellApp shell;
    testing::ScopedEnv::set("GYROLUNE_DEBUG_TESTHINT", "one");
    const Result<std::string> first = shell.call("debug_hints");
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_NE(first.value().find(R"("testhint":"one")"), std::string::npos) << first.value();

    testing::ScopedEnv::set("GYROLUNE_DEBUG_TESTHINT", std::nullopt);
    EXPECT_EQ(shell.call("debug_hints").value().find("testhint"), std::string::npos);
}

}  // namespace
}  // namespace gyrolune::shell
