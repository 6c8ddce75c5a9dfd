// The diagnostic run: the environment report line, each action run on the main thread with its
// outcome logged, the pauses, and when the run starts at all.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "shell/diagnostics.h"
#include "support/surfaces_app.h"

namespace gyrolune::shell {
namespace {

using namespace std::chrono_literals;
using testing::SurfacesApp;

struct DebugRun : ::testing::Test {
    DebugRun() : env({"APP_SANDBOX_CONTAINER_ID"}) {
        testing::ScopedEnv::set("APP_SANDBOX_CONTAINER_ID", std::nullopt);
        t.system.front_fake.front = "org.gnome.Terminal.desktop";
        platform::ToolOutcome listed;
        listed.state = platform::ToolOutcome::State::exited;
        listed.out = "Morning\nNight\n";
        t.system.tools_fake.answers["shortcuts list"] = listed;
    }

    // Runs `body` on its own thread while this (main) thread works off the main-thread queue, as
    // the event loop would; answers once the body has ended and the queue is empty.
    void run_with_main_loop(const std::function<void()>& body) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            body();
            done = true;
        });
        while (!done) {
            t.host().drain();
            std::this_thread::sleep_for(1ms);
        }
        worker.join();
        t.host().drain();
    }

    std::vector<std::string> log_lines() {
        std::vector<std::string> lines;
        std::string text = t.log();
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t nl = text.find('\n', at);
            lines.push_back(text.substr(at, nl - at));
            at = nl == std::string::npos ? text.size() : nl + 1;
        }
        return lines;
    }

    std::string report() {
        return "debug run: home=/home/tester env_home=" + t.home.root().string() +
               " sandboxed=false apps=0 front=Some(\"org.gnome.Terminal.desktop\") "
               "post_events=true shortcuts=Ok(2)";
    }

    testing::ScopedEnv env;
    SurfacesApp t;
};

TEST_F(DebugRun, TrimmedEntriesRunInOrderOnTheMainThreadWithTheirOutcomes) {
    run_with_main_loop([&] {
        debug_run_actions(t.handle, t.services, "  folder.home ,   , no.such.action,sys.mute,");
    });

    EXPECT_EQ(log_lines(), (std::vector<std::string>{
                               report(),
                               "debug run: ok ok",
                               "debug run: FAILED no.such.action: 未知动作：no.such.action",
                               "debug run: ok muted true",
                               "debug run: done",
                           }));
    EXPECT_EQ(t.system.opener_fake.calls.size(), 1u);
    EXPECT_EQ(t.system.audio_fake.state.mute_writes, (std::vector<bool>{true}));
    EXPECT_EQ(t.host().off_main_calls(), 0);
    // Diagnostic actions leave the focus flag alone.
    EXPECT_FALSE(t.state.dial_focus_taken.get());
    EXPECT_EQ(t.platform.fake_clock().sleeps(),
              (std::vector<platform::Clock::Duration>{1500ms, 800ms, 800ms, 800ms}));
}

TEST_F(DebugRun, ReportsNoneForTheFrontAndTheListingError) {
    t.system.front_fake.front.reset();
    t.system.tools_fake.answers.clear();
    t.session.post_access = false;
    testing::ScopedEnv::set("APP_SANDBOX_CONTAINER_ID", "x");
    run_with_main_loop([&] { debug_run_actions(t.handle, t.services, " "); });

    const std::vector<std::string> lines = log_lines();
    ASSERT_EQ(lines.size(), 2u) << t.log();
    const std::string head =
        "debug run: home=/home/tester env_home=" + t.home.root().string() +
        " sandboxed=true apps=0 front=None post_events=false shortcuts=Err(\"读不出快捷指令：";
    EXPECT_EQ(lines[0].rfind(head, 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].back(), ')') << lines[0];
    EXPECT_EQ(lines[1], "debug run: done");
}

TEST_F(DebugRun, StartsOnlyWhenTheVariableIsSet) {
    testing::ScopedEnv keep({"GYROLUNE_DEBUG_RUN"});
    testing::ScopedEnv::set("GYROLUNE_DEBUG_RUN", std::nullopt);
    debug_run(t.handle, t.services);
    EXPECT_EQ(t.platform.fake_executor().pending(), 0u);

    testing::ScopedEnv::set("GYROLUNE_DEBUG_RUN", "");  // even empty: the report and "done"
    debug_run(t.handle, t.services);
    ASSERT_EQ(t.platform.fake_executor().pending(), 1u);
    run_with_main_loop([&] { t.platform.fake_executor().run_pending(); });
    testing::ScopedEnv::set("GYROLUNE_DEBUG_RUN",
                            std::nullopt);  // the log copies to stderr while set
    EXPECT_EQ(log_lines(), (std::vector<std::string>{report(), "debug run: done"}));
}

}  // namespace
}  // namespace gyrolune::shell
