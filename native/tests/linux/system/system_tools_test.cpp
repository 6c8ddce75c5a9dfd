// The Shortcuts tool through the real tool runner, with the rig's stand-in first on PATH.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "system/shortcuts.h"
#include "system_rig.h"

namespace gyrolune::testing_rig {
namespace {

using namespace std::chrono_literals;

class SystemTools : public testing::Test {
  protected:
    void TearDown() override { ::unsetenv("GYROLUNE_FAKE_SHORTCUTS"); }
    platform::ToolRunner& tools() { return rig().system->tools(); }
};

TEST_F(SystemTools, ListsTheShortcuts) {
    auto names = system::list_shortcuts(tools());
    ASSERT_TRUE(names.ok()) << names.error();
    EXPECT_EQ(names.value(), (std::vector<std::string>{"  first", "third"}));
}

TEST_F(SystemTools, ListFailures) {
    struct Case {
        const char* mode;
        const char* error;
    };
    const Case cases[] = {
        {"fail", "no permission"},
        {"silent", "读不出快捷指令：shortcuts 退出码 4"},
        {"hang", "读不出快捷指令：shortcuts 超过 0.5 秒没有结束"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ::setenv("GYROLUNE_FAKE_SHORTCUTS", c.mode, 1);
        auto start = std::chrono::steady_clock::now();
        auto names = system::list_shortcuts(tools(), 500ms);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);  // the hung tool is not waited for
        ASSERT_FALSE(names.ok());
        EXPECT_EQ(names.error(), c.error);
    }
}

TEST_F(SystemTools, WithoutTheToolTheListCannotBeRead) {
    std::string path = std::getenv("PATH");
    ::setenv("PATH", "/nonexistent", 1);
    auto names = system::list_shortcuts(tools());
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_FALSE(names.ok());
    EXPECT_EQ(names.error(), "读不出快捷指令：文件或文件夹不存在（ENOENT）");
}

TEST_F(SystemTools, BothStreamsAreDrainedTogether) {
    // A megabyte on each stream: reading one stream to its end first would leave the tool blocked.
    ::setenv("GYROLUNE_FAKE_SHORTCUTS", "flood", 1);
    auto run = tools().run({"shortcuts", "list"}, 10s);
    ASSERT_EQ(run.state, platform::ToolOutcome::State::exited);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out.size(), 1u << 20);
    EXPECT_EQ(run.err.size(), 1u << 20);
}

TEST_F(SystemTools, RunsANamedShortcut) {
    struct Case {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"晨间 routine", "shortcut done: 晨间 routine"},  // also: standard input is at its end
        {"fail", "shortcut FAILED: fail: bad\\nthing\\u{1b}[0m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(system::run_named_shortcut(tools(), c.name, 5s), c.line);
    }
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(system::run_named_shortcut(tools(), "hang", 300ms),
              "shortcut FAILED: hang: timed out after 0.3 s");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// What the web engine and the libraries open without close-on-exec (a file, a pipe) stays ours: a
// tool, and a screen locker that keeps running, gets only its three standard streams.
TEST_F(SystemTools, AToolGetsNoDescriptorOfOursBeyondItsStandardStreams) {
    const int file = ::open("/dev/null", O_RDONLY);
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    ASSERT_GE(file, 3);
    std::string probe;
    for (const int fd : {file, pipe_ends[0], pipe_ends[1]})
        probe +=
            "[ -e /proc/self/fd/" + std::to_string(fd) + " ] && echo " + std::to_string(fd) + "; ";
    probe += "[ -e /proc/self/fd/2 ] && echo streams";
    auto run = tools().run({"sh", "-c", probe}, 10s);
    for (const int fd : {file, pipe_ends[0], pipe_ends[1]}) ::close(fd);
    ASSERT_EQ(run.state, platform::ToolOutcome::State::exited) << run.err;
    EXPECT_EQ(run.out, "streams\n");
}

}  // namespace
}  // namespace gyrolune::testing_rig
