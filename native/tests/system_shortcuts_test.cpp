#include <gtest/gtest.h>

#include "platform/fake/fake_system.h"
#include "system/shortcuts.h"

namespace gyrolune::system {
namespace {

using platform::ToolOutcome;
using platform::fake::FakeToolRunner;

ToolOutcome exited(int code, std::string out, std::string err = "") {
    ToolOutcome o;
    o.state = ToolOutcome::State::exited;
    o.code = code;
    o.out = std::move(out);
    o.err = std::move(err);
    return o;
}

TEST(SystemShortcuts, ParsesTheListOutput) {
    struct Case {
        const char* output;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"  first\r\n\nthird  \n", {"  first", "third"}},
        {"", {}},
        {"\n\r\n \t\n", {}},
        {"only", {"only"}},
        {"a\r\nb\rc\n", {"a", "b\rc"}},      // a lone carriage return stays inside the line
        {"名字 \xe3\x80\x80\n", {"名字"}},   // trailing ideographic space is white space
        {"bad\xff\n", {"bad\xef\xbf\xbd"}},  // invalid bytes replaced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(parse_shortcut_list(c.output), c.names);
    }
}

TEST(SystemShortcuts, ListRunsTheToolWithOneArgument) {
    FakeToolRunner tools;
    tools.answers["shortcuts list"] = exited(0, "  first\r\n\nthird  \n");
    auto names = list_shortcuts(tools);
    ASSERT_TRUE(names.ok()) << names.error();
    EXPECT_EQ(names.value(), (std::vector<std::string>{"  first", "third"}));
    ASSERT_EQ(tools.calls.size(), 1u);
    EXPECT_EQ(tools.calls[0].argv, (std::vector<std::string>{"shortcuts", "list"}));
    EXPECT_EQ(tools.calls[0].limit, kListLimit);
}

TEST(SystemShortcuts, ListFailures) {
    struct Case {
        const char* what;
        ToolOutcome outcome;
        const char* error;
    };
    ToolOutcome missing;
    missing.state = ToolOutcome::State::not_started;
    missing.start_error = "文件或文件夹不存在（ENOENT）";
    ToolOutcome hung;
    hung.state = ToolOutcome::State::timed_out;
    ToolOutcome killed;
    killed.state = ToolOutcome::State::signalled;
    killed.code = 9;
    const Case cases[] = {
        {"missing tool", missing, "读不出快捷指令：文件或文件夹不存在（ENOENT）"},
        {"error output", exited(1, "x\n", "  no access \n"), "no access"},
        {"silent failure", exited(3, ""), "读不出快捷指令：shortcuts 退出码 3"},
        {"hang", hung, "读不出快捷指令：shortcuts 超过 10 秒没有结束"},
        {"killed", killed, "读不出快捷指令：shortcuts 被信号 9 终止"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeToolRunner tools;
        tools.answers["shortcuts list"] = c.outcome;
        auto names = list_shortcuts(tools);
        ASSERT_FALSE(names.ok());
        EXPECT_EQ(names.error(), c.error);
    }
}

TEST(SystemShortcuts, RunReportsOneEscapedLogLine) {
    struct Case {
        const char* what;
        ToolOutcome outcome;
        const char* line;
    };
    ToolOutcome missing;
    missing.state = ToolOutcome::State::not_started;
    missing.start_error = "文件或文件夹不存在（ENOENT）";
    ToolOutcome hung;
    hung.state = ToolOutcome::State::timed_out;
    const Case cases[] = {
        {"done", exited(0, "whatever"), "shortcut done: 早安"},
        {"failed", exited(1, "", "line one\nline\x1b[31mtwo\n"),
         "shortcut FAILED: 早安: line one\\nline\\u{1b}[31mtwo"},
        {"silent", exited(2, ""), "shortcut FAILED: 早安: exit status 2"},
        {"missing", missing, "shortcut FAILED: 早安: 文件或文件夹不存在（ENOENT）"},
        {"hang", hung, "shortcut FAILED: 早安: timed out after 600 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeToolRunner tools;
        tools.answers["shortcuts run 早安"] = c.outcome;
        EXPECT_EQ(run_named_shortcut(tools, "早安"), c.line);
        ASSERT_EQ(tools.calls.size(), 1u);
        EXPECT_EQ(tools.calls[0].argv, (std::vector<std::string>{"shortcuts", "run", "早安"}));
    }
}

}  // namespace
}  // namespace gyrolune::system
