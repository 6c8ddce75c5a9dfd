// The ink watchdog in virtual time: an overlay the page left on screen is hidden 2.5 s after the
// stroke ended, but never a dial summoned meanwhile nor the ink of a newer stroke.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/surfaces_app.h"
#include "surfaces/ink.h"
#include "surfaces/launch_hud.h"
#include "surfaces/surfaces.h"

namespace gyrolune::surfaces {
namespace {

using namespace std::chrono_literals;
using testing::SurfacesApp;

constexpr std::string_view kForcedLine = "GyroLune: 笔迹浮层超时未收起，强制隐藏\n";
constexpr std::string_view kTerminal = "org.gnome.Terminal.desktop";

struct InkWatchdog : ::testing::Test {
    InkWatchdog() : surface(make_ink_surface(t.services)) {
        t.platform.fake_clock().set_mode(platform::FakeClock::Mode::manual);
        t.platform.fake_executor().set_mode(platform::FakeExecutor::Mode::threaded);
        // Dismissing the ink must never give the focus to the application behind the dial.
        t.state.dial_context.set(std::string(kTerminal));
        t.system.front_fake.running = {std::string(kTerminal)};
    }
    ~InkWatchdog() override {
        t.platform.fake_clock().release_all();
        t.platform.fake_executor().join_all();
    }

    // A stroke begins (on the main thread) ...
    void begin(gesture::StrokeId stroke) {
        surface.show_ink_overlay(t.handle, {{10, 10}, {20, 20}}, stroke);
        t.host().drain();
    }
    // ... and ends, arming its watchdog, which must not block.
    void end(gesture::StrokeId stroke) { surface.start_watchdog(t.handle, stroke); }

    // Lets `sleeping` armed watchdogs sleep their 2.5 s and look at the overlay; their main-thread
    // step is then queued but not run.
    void let_watchdogs_look(int sleeping) {
        ASSERT_TRUE(t.platform.fake_clock().wait_for_sleepers(sleeping));
        t.platform.fake_clock().advance(kInkWatchdogDelay);
        t.platform.fake_executor().join_all();
    }
    // Runs the main thread's queue; answers what went to standard error meanwhile.
    std::string run_main() {
        ::testing::internal::CaptureStderr();
        t.host().drain();
        return ::testing::internal::GetCapturedStderr();
    }

    SurfacesApp t;
    gesture::InkSurface surface;
};

TEST_F(InkWatchdog, InkLeftOnScreenIsHiddenExactly2Point5SecondsAfterTheEnd) {
    begin(1);
    end(1);
    ASSERT_TRUE(t.platform.fake_clock().wait_for_sleepers(1));
    t.platform.fake_clock().advance(kInkWatchdogDelay - 1ns);
    EXPECT_EQ(t.platform.fake_clock().sleepers(), 1);
    EXPECT_EQ(run_main(), "");
    EXPECT_TRUE(t.window("main").visible);

    t.platform.fake_clock().advance(1ns);
    t.platform.fake_executor().join_all();
    EXPECT_EQ(run_main(), kForcedLine);
    EXPECT_FALSE(t.window("main").visible);
    EXPECT_TRUE(t.window("main").click_through);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
    EXPECT_TRUE(t.activations().empty());
}

TEST_F(InkWatchdog, InkThePageDismissedIsLeftAlone) {
    begin(1);
    end(1);
    dismiss_overlay(t.handle, t.services);
    t.host().clear_records();
    let_watchdogs_look(1);
    EXPECT_EQ(t.host().queued(), 0u);
    EXPECT_EQ(run_main(), "");
    EXPECT_TRUE(t.host().calls().empty());
}

TEST_F(InkWatchdog, ADialSummonedAfterTheWatchdogLookedStays) {
    begin(1);
    end(1);
    let_watchdogs_look(1);
    ASSERT_EQ(t.host().queued(), 1u);  // the forced hide is on its way to the main thread
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());

    EXPECT_EQ(run_main(), "");
    EXPECT_TRUE(t.window("main").visible);
    EXPECT_TRUE(t.window("main").focused);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayDial);
}

TEST_F(InkWatchdog, TheInkOfANewerStrokeIsNotHiddenByAnOlderWatchdog) {
    begin(1);
    end(1);
    begin(2);  // drawn while the first stroke's watchdog sleeps
    let_watchdogs_look(1);
    EXPECT_EQ(run_main(), "");
    EXPECT_TRUE(t.window("main").visible);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayInkOrNotice);

    end(2);  // the newer stroke's own watchdog still cleans up
    let_watchdogs_look(1);
    EXPECT_EQ(run_main(), kForcedLine);
    EXPECT_FALSE(t.window("main").visible);
}

TEST_F(InkWatchdog, ANewerStrokeBegunBetweenTheLookAndTheHideIsSparedToo) {
    begin(1);
    end(1);
    let_watchdogs_look(1);
    ASSERT_EQ(t.host().queued(), 1u);
    surface.show_ink_overlay(t.handle, {{30, 30}}, 2);  // on the main thread, before the hide runs
    EXPECT_EQ(run_main(), "");
    EXPECT_TRUE(t.window("main").visible);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayInkOrNotice);
}

TEST_F(InkWatchdog, TheLaunchNoticeStillShowingWhenAStrokeEndsIsHiddenLikeInk) {
    {
        auto s = t.state.settings.lock();
        s->launchHud = true;
        s->tutorialCompleted = true;
    }
    ASSERT_TRUE(show_launch_hud(t.handle, t.services, "main"));
    t.host().drain();
    end(1);  // a stroke that put no ink up (gestures were off as it began)
    let_watchdogs_look(1);
    EXPECT_EQ(run_main(), kForcedLine);
    EXPECT_FALSE(t.window("main").visible);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
    EXPECT_TRUE(t.activations().empty());
}

TEST_F(InkWatchdog, EveryEndedStrokeArmsItsOwnWatchdog) {
    for (gesture::StrokeId s = 1; s <= 3; ++s) {
        begin(s);
        end(s);
    }
    let_watchdogs_look(3);
    EXPECT_EQ(t.platform.fake_executor().spawned(), 3);
    // Only the last stroke's ink is up; its watchdog hides it once.
    EXPECT_EQ(run_main(), kForcedLine);
    EXPECT_FALSE(t.window("main").visible);
}

}  // namespace
}  // namespace gyrolune::surfaces
