// The command line: which start each argument list makes, and the texts it prints.
#include <gtest/gtest.h>

#include <vector>

#include "shell/command_line.h"

namespace gyrolune::shell {
namespace {

using Mode = CommandLine::Mode;
using Request = LaunchRequest;

TEST(CommandLine, EachArgumentListMakesItsStart) {
    struct Case {
        std::vector<std::string_view> args;
        Mode mode;
        Request request;
        std::string_view refusal;
    };
    const std::vector<Case> cases = {
        {{}, Mode::run, Request::none, ""},
        {{"--toggle-dial"}, Mode::run, Request::toggle_dial, ""},
        {{"--settings"}, Mode::run, Request::settings, ""},
        {{"--tutorial"}, Mode::run, Request::tutorial, ""},
        {{"--quit"}, Mode::run, Request::quit, ""},
        // The same request twice is one request.
        {{"--quit", "--quit"}, Mode::run, Request::quit, ""},
        {{"--help"}, Mode::help, Request::none, ""},
        {{"-h"}, Mode::help, Request::none, ""},
        {{"--version"}, Mode::version, Request::none, ""},
        // Help and version only print, whatever request stands beside them.
        {{"--settings", "--help"}, Mode::help, Request::none, ""},
        {{"--version", "-h"}, Mode::help, Request::none, ""},
        {{"--quit", "--version"}, Mode::version, Request::none, ""},
        {{"--no-such-option"}, Mode::refused, Request::none, "未知选项：--no-such-option\n"},
        {{"-x"}, Mode::refused, Request::none, "未知选项：-x\n"},
        {{"a file"}, Mode::refused, Request::none, "未知选项：a file\n"},
        // Options are whole words: no prefix, no value, no other letter case.
        {{"--toggle"}, Mode::refused, Request::none, "未知选项：--toggle\n"},
        {{"--settings=1"}, Mode::refused, Request::none, "未知选项：--settings=1\n"},
        {{"--HELP"}, Mode::refused, Request::none, "未知选项：--HELP\n"},
        {{""}, Mode::refused, Request::none, "未知选项：\n"},
        // An unknown option refuses the whole line, help included.
        {{"--help", "--bogus"}, Mode::refused, Request::none, "未知选项：--bogus\n"},
        {{"--settings", "--quit"},
         Mode::refused,
         Request::none,
         "一次只能用一个选项：--settings 和 --quit\n"},
        // The update's internal modes, only as the first argument (the probe only alone).
        {{"--probe-start"}, Mode::probe_start, Request::none, ""},
        {{"--guard-update", "/tmp/x", "12", "3"}, Mode::guard_update, Request::none, ""},
        {{"--guard-update"}, Mode::guard_update, Request::none, ""},
        {{"--probe-start", "--settings"},
         Mode::refused,
         Request::none,
         "未知选项：--probe-start\n"},
        {{"--settings", "--guard-update"},
         Mode::refused,
         Request::none,
         "未知选项：--guard-update\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (std::string_view a : c.args) shown += "[" + std::string(a) + "]";
        SCOPED_TRACE(shown);
        const CommandLine line = read_command_line(c.args);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.request, c.request);
        if (c.mode == Mode::refused) {
            // The first line names what was refused; an unknown option also points at --help.
            EXPECT_EQ(line.refusal.substr(0, line.refusal.find('\n') + 1), c.refusal);
            const bool unknown = std::string_view(c.refusal).starts_with("未知选项");
            EXPECT_EQ(line.refusal.find("gyrolune --help") != std::string::npos, unknown);
        } else {
            EXPECT_EQ(line.refusal, "");
        }
    }
}

TEST(CommandLine, TheHelpNamesEveryOptionAndNoInternalOne) {
    const std::string usage = usage_text();
    for (std::string_view option :
         {"--toggle-dial", "--settings", "--tutorial", "--quit", "--version", "-h, --help"}) {
        EXPECT_NE(usage.find("  " + std::string(option) + " "), std::string::npos) << option;
    }
    EXPECT_EQ(usage.find("--probe-start"), std::string::npos);
    EXPECT_EQ(usage.find("--guard-update"), std::string::npos);
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_EQ(version_text("0.1.0"), "GyroLune 0.1.0\n");
}

TEST(CommandLine, EveryRequestHasOneActionNameAndBack) {
    for (const Request r :
         {Request::toggle_dial, Request::settings, Request::tutorial, Request::quit}) {
        const std::string_view name = request_name(r);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(request_from_name(name), r) << name;
    }
    EXPECT_EQ(request_name(Request::none), "");
    EXPECT_EQ(request_from_name(""), std::nullopt);
    EXPECT_EQ(request_from_name("open_dial"), std::nullopt);
    EXPECT_EQ(request_from_name("Quit"), std::nullopt);
}

}  // namespace
}  // namespace gyrolune::shell
