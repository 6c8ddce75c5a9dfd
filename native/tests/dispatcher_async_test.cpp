// Async commands: the handler runs on the executor, off the main thread, and its reply comes back
// on the main thread; bad arguments are answered at once and nothing is spawned.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/shell_app.h"

namespace gyrolune::app {
namespace {

using testing::ShellApp;

struct AsyncProbe {
    std::atomic<int> ran{0};
    std::thread::id ran_on;
};

CommandTable async_table(AsyncProbe& probe) {
    CommandTable table;
    table.add_async(
        "slow_echo",
        [&probe](const CommandContext& ctx, const std::string& text) -> CommandResult {
            probe.ran_on = std::this_thread::get_id();
            ++probe.ran;
            if (text == "fail") return fail("the task failed");
            return text_reply(ctx.window + ":" + text);
        },
        text_arg("text"));
    return table;
}

TEST(DispatcherAsync, ReplyArrivesOnTheMainThreadAfterTheTaskRanElsewhere) {
    AsyncProbe probe;
    ShellApp shell(async_table(probe));
    auto pending = shell.host().invoke(platform::kSettingsWindow, "slow_echo", "{\"text\":\"hi\"}");
    EXPECT_FALSE(pending->answered()) << "the dispatcher returns before the task runs";
    EXPECT_EQ(shell.platform.fake_executor().pending(), 1u);

    shell.platform.fake_executor().run_pending();
    EXPECT_EQ(probe.ran, 1);
    EXPECT_NE(probe.ran_on, std::this_thread::get_id());
    EXPECT_FALSE(pending->answered()) << "the reply waits for the main thread";

    shell.host().drain();
    ASSERT_TRUE(pending->answered());
    EXPECT_TRUE(pending->answered_on_main());
    EXPECT_EQ(pending->answer_count(), 1);
    EXPECT_EQ(pending->result().value(), "\"settings:hi\"");
}

TEST(DispatcherAsync, TaskErrorsAndBadArgumentsAreAnsweredOnce) {
    AsyncProbe probe;
    ShellApp shell(async_table(probe));

    auto failed = shell.call("slow_echo", "{\"text\":\"fail\"}");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "the task failed");

    const int spawned = shell.platform.fake_executor().spawned();
    auto bad = shell.host().invoke(platform::kMainWindow, "slow_echo", "{\"text\":false}");
    ASSERT_TRUE(bad->answered()) << "argument errors do not wait for the executor";
    EXPECT_EQ(bad->result().error(),
              "invalid args `text` for command `slow_echo`: invalid type: boolean `false`, "
              "expected a string");
    EXPECT_EQ(shell.platform.fake_executor().spawned(), spawned) << "no task for a refused call";
    EXPECT_EQ(probe.ran, 1);
}

TEST(DispatcherAsync, SeveralTasksRunAtOnceAndEachReplyFindsItsCall) {
    AsyncProbe probe;
    ShellApp shell(async_table(probe));
    shell.platform.fake_executor().set_mode(platform::FakeExecutor::Mode::threaded);
    std::vector<std::shared_ptr<platform::PendingReply>> calls;
    for (int i = 0; i < 16; ++i) {
        calls.push_back(shell.host().invoke(platform::kMainWindow, "slow_echo",
                                            "{\"text\":\"" + std::to_string(i) + "\"}"));
    }
    shell.platform.fake_executor().join_all();
    shell.host().drain();
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(calls[i]->answered());
        EXPECT_TRUE(calls[i]->answered_on_main());
        EXPECT_EQ(calls[i]->result().value(), "\"main:" + std::to_string(i) + "\"");
    }
    EXPECT_EQ(shell.host().off_main_calls(), 0);
}

}  // namespace
}  // namespace gyrolune::app
