// Diagnostic surfaces: which GYROLUNE_DEBUG_OPEN lists count, how each surface is shown, and the
// thread that hands every window operation to the main thread at its pace.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "shell/diagnostics.h"
#include "support/surfaces_app.h"

namespace gyrolune::shell {
namespace {

using namespace std::chrono_literals;
using platform::Monitor;
using platform::RecordedEvent;
using testing::SurfacesApp;

TEST(DebugSurface, OnlyExactCommaSeparatedNamesMakeAList) {
    for (const char* valid :
         {"dial", "hud", "none", "settings", "tutorial", "dial,settings", "none,dial,dial"}) {
        EXPECT_EQ(debug_surface_list(std::string_view(valid)), std::optional<std::string>(valid))
            << valid;
    }
    for (const char* invalid : {"", "Dial", "dial, settings", " dial", "dial,", ",dial",
                                "dial,,hud", "main", "dial\xff"}) {
        EXPECT_EQ(debug_surface_list(std::string_view(invalid)), std::nullopt) << invalid;
    }
    EXPECT_EQ(debug_surface_list(std::nullopt), std::nullopt);
}

TEST(DebugSurface, ReadFromTheEnvironment) {
    testing::ScopedEnv keep({"GYROLUNE_DEBUG_OPEN"});
    testing::ScopedEnv::set("GYROLUNE_DEBUG_OPEN", "dial,settings");
    EXPECT_EQ(debug_surface(), "dial,settings");
    testing::ScopedEnv::set("GYROLUNE_DEBUG_OPEN", "dial,settings,");
    EXPECT_EQ(debug_surface(), std::nullopt);
    testing::ScopedEnv::set("GYROLUNE_DEBUG_OPEN", std::nullopt);
    EXPECT_EQ(debug_surface(), std::nullopt);
}

struct DebugShow : ::testing::Test {
    DebugShow() {
        t.host().set_monitors({Monitor{"primary", {0, 0}, {1920, 1080}, 1.0},
                               Monitor{"hidpi", {1920, 0}, {2880, 1800}, 2.0}},
                              0);
        t.host().set_cursor(platform::PhysicalPoint{2000, 500});
        t.state.surface_history.set("tutorial");
        t.state.dial_context.set("org.example.Front.desktop");
    }
    void leaves_the_records_alone() {
        EXPECT_EQ(t.state.surface_history.get(), "tutorial");
        EXPECT_EQ(t.state.dial_context.get(), "org.example.Front.desktop");
        EXPECT_FALSE(t.state.dial_focus_taken.get());
        EXPECT_EQ(t.log(), "");
    }
    SurfacesApp t;
};

TEST_F(DebugShow, TheDialShowsClickThroughOnThePointersMonitorWithoutTakingFocus) {
    t.window("settings").visible = true;
    debug_show(t.handle, "dial");
    t.host().drain();

    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayDial);
    const platform::FakeWindow& main = t.window("main");
    EXPECT_TRUE(main.visible);
    EXPECT_TRUE(main.click_through);
    EXPECT_FALSE(main.focusable);
    EXPECT_FALSE(main.focused);
    EXPECT_EQ(main.position, (platform::PhysicalPoint{1920, 0}));
    EXPECT_EQ(main.size, (platform::PhysicalSize{2880, 1800}));
    EXPECT_TRUE(t.window("settings").visible);  // no other window is hidden
    EXPECT_EQ(t.host().events(),
              (std::vector<RecordedEvent>{{"main", "surface-opened", "\"dial\""}}));
    leaves_the_records_alone();
}

TEST_F(DebugShow, TheNoticeIsAnnouncedToEveryWindow) {
    debug_show(t.handle, "hud");
    t.host().drain();
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayInkOrNotice);
    EXPECT_TRUE(t.window("main").visible);
    EXPECT_TRUE(t.window("main").click_through);
    EXPECT_EQ(t.host().events(), (std::vector<RecordedEvent>{{"main", "debug-hud", "null"},
                                                             {"settings", "debug-hud", "null"},
                                                             {"tutorial", "debug-hud", "null"}}));
    leaves_the_records_alone();
}

TEST_F(DebugShow, NormalWindowsGoToTheBottomRightCornerAlwaysOnTop) {
    struct Case {
        int monitor;
        platform::PhysicalPoint expected;
    };
    // The window is 800x600 inside a 10x30 frame: 810x630 outside. The margin is 28 points.
    const Case cases[] = {
        {0, {1920 - 810 - 28, 1080 - 630 - 84}},
        {1, {1920 + 2880 - 810 - 56, 1800 - 630 - 168}},
    };
    for (const Case& c : cases) {
        t.host().clear_records();
        platform::FakeWindow& settings = t.window("settings");
        settings.visible = false;
        settings.frame = {10, 30};
        settings.monitor = c.monitor;
        debug_show(t.handle, "settings");
        t.host().drain();
        EXPECT_EQ(settings.position, c.expected) << c.monitor;
        EXPECT_TRUE(settings.always_on_top);
        EXPECT_TRUE(settings.visible);
        EXPECT_EQ(t.host().events(),
                  (std::vector<RecordedEvent>{{"settings", "surface-opened", "\"settings\""}}));
    }
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
    leaves_the_records_alone();
}

TEST_F(DebugShow, AWindowWhoseMonitorOrSizeCannotBeReadStaysWhereItIs) {
    for (const char* op : {"current_monitor", "outer_size"}) {
        SurfacesApp fresh;
        fresh.host().set_monitors({Monitor{"primary", {0, 0}, {1920, 1080}, 1.0}}, 0);
        fresh.window("tutorial").position = {5, 6};
        fresh.host().fail_operation("tutorial", op, "no answer");
        debug_show(fresh.handle, "tutorial");
        fresh.host().drain();
        EXPECT_EQ(fresh.window("tutorial").position, (platform::PhysicalPoint{5, 6})) << op;
        EXPECT_TRUE(fresh.window("tutorial").visible) << op;
    }
}

TEST(DebugOpenSurfaces, EntriesGoToTheMainThreadInOrderAtTheirPace) {
    SurfacesApp t;
    std::thread surfaces([&] { debug_open_surfaces(t.handle, "none,dial,none,settings"); });
    surfaces.join();

    // "none" is skipped without a pause; each shown surface is followed by one.
    EXPECT_EQ(t.platform.fake_clock().sleeps(),
              (std::vector<platform::Clock::Duration>{1400ms, 350ms, 350ms}));
    EXPECT_FALSE(t.window("main").visible);  // nothing happens off the main thread
    EXPECT_EQ(t.host().off_main_calls(), 0);
    t.host().drain();
    EXPECT_TRUE(t.window("main").visible);
    EXPECT_TRUE(t.window("settings").visible);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayDial);
}

TEST(DebugOpenSurfaces, TheListNoneShowsNothing) {
    SurfacesApp t;
    start_debug_open_surfaces(t.handle, "none");
    t.platform.settle();
    EXPECT_EQ(t.platform.fake_clock().sleeps(), (std::vector<platform::Clock::Duration>{1400ms}));
    EXPECT_TRUE(t.host().calls().empty());
    EXPECT_TRUE(t.host().events().empty());
}

}  // namespace
}  // namespace gyrolune::shell
