#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/handle.h"
#include "app/state.h"
#include "gesture/listening.h"
#include "gesture/stroke_dispatch_watch.h"
#include "platform/fake/fake_application.h"
#include "platform/manifest.h"

namespace gyrolune::gesture {
namespace {

using namespace std::chrono_literals;

// The watcher thread on the fake application's clock, moved by hand.
struct WatchRig {
    WatchRig() {
        LISTENING.store(false);
        platform.fake_clock().set_mode(platform::FakeClock::Mode::manual);
        watcher = std::jthread([this](std::stop_token stop) {
            gesture_listening_watcher(
                app,
                [this](app::AppHandle&, bool listening) {
                    std::lock_guard lock(mu);
                    refreshed.push_back(listening);
                },
                [this](std::string_view line) {
                    std::lock_guard lock(mu);
                    log.emplace_back(line);
                },
                stop);
        });
    }
    ~WatchRig() {
        watcher.request_stop();
        platform.fake_clock().release_all();
        watcher.join();
        LISTENING.store(false);
    }

    // Lets the clock run by `d` and waits until the watcher has checked and sleeps again.
    void pass(platform::Clock::Duration d) {
        auto& clock = platform.fake_clock();
        ASSERT_TRUE(clock.wait_for_sleepers(1));
        const std::size_t sleeps = clock.sleeps().size();
        clock.advance(d);
        for (int i = 0; i < 5000 && clock.sleeps().size() == sleeps; ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_GT(clock.sleeps().size(), sleeps);
        ASSERT_TRUE(clock.wait_for_sleepers(1));
        platform.fake_host().drain();
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mu);
        return log;
    }

    platform::Manifest manifest;
    app::AppState state;
    platform::FakeApplication platform{manifest};
    app::AppHandle app{platform, manifest, state};
    std::mutex mu;
    std::vector<std::string> log;
    std::vector<bool> refreshed;
    std::jthread watcher;
};

TEST(ListeningWatcher, ReportsEachChangeSeenAtItsChecks) {
    WatchRig rig;
    LISTENING.store(true);
    rig.pass(400ms);  // first check: no menu-bar item yet, nothing to compare with
    EXPECT_TRUE(rig.lines().empty());

    rig.state.register_tray_status("status", false);
    rig.pass(3s);
    EXPECT_EQ(rig.lines(), std::vector<std::string>{"gesture listening changed -> true"});
    EXPECT_TRUE(rig.state.tray_status()->listening.get());

    rig.pass(3s);  // unchanged
    EXPECT_EQ(rig.lines().size(), 1u);

    LISTENING.store(false);
    rig.pass(3s);
    EXPECT_EQ(rig.lines(), (std::vector<std::string>{"gesture listening changed -> true",
                                                     "gesture listening changed -> false"}));
    EXPECT_EQ(rig.refreshed, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.platform.fake_clock().sleeps(),
              (std::vector<platform::Clock::Duration>{400ms, 3s, 3s, 3s, 3s}));
}

// A change that is undone between two checks is not noticed.
TEST(ListeningWatcher, AChangeUndoneBetweenChecksGoesUnseen) {
    WatchRig rig;
    rig.state.register_tray_status("status", false);
    rig.pass(400ms);
    LISTENING.store(true);
    LISTENING.store(false);
    rig.pass(3s);
    EXPECT_TRUE(rig.lines().empty());
    EXPECT_TRUE(rig.refreshed.empty());
}

}  // namespace
}  // namespace gyrolune::gesture
