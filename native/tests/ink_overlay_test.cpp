// The overlay as live ink and as the launch notice: yielding to the dial, the "begin" payload and
// its origin, click-through without focus, fitting only when the monitor changes, and the notice's
// once-per-run rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/surfaces_app.h"
#include "surfaces/ink.h"
#include "surfaces/launch_hud.h"
#include "surfaces/surfaces.h"

namespace gyrolune::surfaces {
namespace {

using platform::Monitor;
using platform::RecordedEvent;
using platform::WindowCall;
using testing::SurfacesApp;

// The primary monitor at the origin and a secondary one with scale 2 to its left.
void two_monitors(SurfacesApp& t) {
    t.host().set_monitors({Monitor{"primary", {0, 0}, {1920, 1080}, 1.0},
                           Monitor{"left", {-2880, 0}, {2880, 1800}, 2.0}},
                          0);
}

// What was done to main, reads left out: "op detail" in call order.
std::vector<std::string> changes_to_main(SurfacesApp& t) {
    std::vector<std::string> out;
    for (const WindowCall& c : t.host().calls_to("main")) {
        if (c.op == "outer_position" || c.op == "inner_size" || c.op == "outer_size" ||
            c.op == "current_monitor") {
            continue;
        }
        out.push_back(c.op + (c.detail.empty() ? "" : " " + c.detail));
    }
    return out;
}

using Changes = std::vector<std::string>;

struct InkFixture : ::testing::Test {
    InkFixture() {
        two_monitors(t);
        t.services.clear_glass = [this](std::string_view window) {
            glass_cleared.push_back(std::string(window));
        };
    }
    void show(std::vector<gesture::InkPoint> ink, gesture::StrokeId stroke) {
        show_ink_overlay(t.handle, t.services, generation, std::move(ink), stroke);
        t.host().drain();
    }
    std::vector<RecordedEvent> strokes_to_main() {
        std::vector<RecordedEvent> out;
        for (const auto& e : t.host().events_to("main")) {
            if (e.event == "gesture-stroke") out.push_back(e);
        }
        return out;
    }

    SurfacesApp t;
    InkGeneration generation;
    std::vector<std::string> glass_cleared;
};

TEST_F(InkFixture, InkShowsClickThroughWithoutFocusAndTellsEveryWindowWhereItsMonitorIs) {
    t.host().set_cursor(platform::PhysicalPoint{-1000, 300});  // on the left monitor
    show({{-500, 150}, {-499, 151.5}}, 1);

    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayInkOrNotice);
    EXPECT_EQ(generation.latest(), 1u);
    const std::string begin =
        R"({"phase":"begin","points":[[-500.0,150.0],[-499.0,151.5]],"origin":[-1440.0,0.0],"gesture":null,"label":null})";
    for (const char* w : {"main", "settings", "tutorial"}) {
        EXPECT_EQ(t.host().events_to(w), (std::vector<RecordedEvent>{{w, "gesture-stroke", begin}}))
            << w;
    }
    EXPECT_EQ(changes_to_main(t),
              (Changes{"set_position -2880,0", "set_size 2880x1800", "set_focusable false",
                       "set_click_through true", "show"}));
    EXPECT_TRUE(t.window("main").visible);
    EXPECT_FALSE(t.window("main").focused);
    EXPECT_EQ(glass_cleared, (std::vector<std::string>{"main"}));
    EXPECT_EQ(t.log(), "ink overlay: showing\n");
}

TEST_F(InkFixture, ASecondStrokeOnTheSameMonitorSendsItsBeginButNoGeometry) {
    t.host().set_cursor(platform::PhysicalPoint{100, 100});
    show({{100, 100}}, 1);
    t.host().clear_records();
    show({{120, 100}}, 2);

    EXPECT_EQ(strokes_to_main().size(), 1u);
    EXPECT_EQ(changes_to_main(t),
              (Changes{"set_focusable false", "set_click_through true", "show"}));
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayInkOrNotice);
    EXPECT_EQ(generation.latest(), 2u);

    t.host().clear_records();
    t.host().set_cursor(platform::PhysicalPoint{-10, 100});  // moved to the left monitor
    show({{-5, 50}}, 3);
    EXPECT_EQ(changes_to_main(t).front(), "set_position -2880,0");
}

TEST_F(InkFixture, InkYieldsToAnOpenDial) {
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());
    t.host().drain();
    t.host().clear_records();
    const std::string log_before = t.log();

    show({{1, 2}, {3, 4}}, 1);

    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayDial);
    EXPECT_TRUE(t.host().events().empty());
    EXPECT_TRUE(t.host().calls().empty());
    EXPECT_TRUE(t.window("main").focused);
    EXPECT_EQ(generation.latest(), 0u);  // no ink went up, so no watchdog must spare it
    EXPECT_EQ(t.log(), log_before + "ink overlay: dial open, yielding\n");
}

TEST_F(InkFixture, WithoutAMainWindowTheInkIsDropped) {
    SurfacesApp no_main({"settings", "tutorial"});
    show_ink_overlay(no_main.handle, no_main.services, generation, {{1, 2}}, 1);
    no_main.host().drain();
    EXPECT_TRUE(no_main.host().events().empty());
    EXPECT_TRUE(no_main.host().calls().empty());
    EXPECT_EQ(no_main.state.overlay_state.get(), app::kOverlayNothing);
    EXPECT_EQ(no_main.log(), "");
}

TEST_F(InkFixture, FailingWindowOperationsLeaveTheModeSet) {
    for (const char* op :
         {"show", "set_focusable", "set_click_through", "set_position", "set_size"}) {
        t.host().fail_operation("main", op, "gone");
    }
    show({{1, 2}}, 1);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayInkOrNotice);
    EXPECT_EQ(strokes_to_main().size(), 1u);
}

struct LaunchHud : ::testing::Test {
    LaunchHud() {
        two_monitors(t);
        auto s = t.state.settings.lock();
        s->launchHud = true;
        s->tutorialCompleted = true;
    }
    Result<std::string> ask(std::string_view window = "main") {
        return t.call("show_launch_hud", "{}", window);
    }
    SurfacesApp t;
};

TEST_F(LaunchHud, PlaysOncePerRunEvenAfterItWasDismissed) {
    t.host().set_cursor(platform::PhysicalPoint{200, 200});
    ASSERT_EQ(ask().value(), "true");
    EXPECT_TRUE(t.state.launch_hud_shown.get());
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayInkOrNotice);
    EXPECT_TRUE(t.window("main").visible);
    EXPECT_TRUE(t.window("main").click_through);
    EXPECT_FALSE(t.window("main").focusable);
    EXPECT_FALSE(t.window("main").focused);
    EXPECT_EQ(t.window("main").size, (platform::PhysicalSize{1920, 1080}));
    EXPECT_EQ(t.log(), "launch hud: showing\n");

    dismiss_overlay(t.handle, t.services);
    ASSERT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
    EXPECT_EQ(ask().value(), "false");
    EXPECT_EQ(t.log(), "launch hud: showing\n");
}

TEST_F(LaunchHud, RefusedWithoutChangingAnything) {
    struct Case {
        const char* name;
        const char* window;
        bool launch_hud;
        bool tutorial_completed;
        std::uint8_t mode;
        bool dial_waiting = false;
    };
    const Case cases[] = {
        {"asked by settings", "settings", true, true, app::kOverlayNothing},
        {"notice switched off", "main", false, true, app::kOverlayNothing},
        {"tutorial not completed", "main", true, false, app::kOverlayNothing},
        {"over ink", "main", true, true, app::kOverlayInkOrNotice},
        {"over the dial", "main", true, true, app::kOverlayDial},
        // A start made by gyrolune --toggle-dial: the dial waits for the page, the notice yields.
        {"a dial waiting", "main", true, true, app::kOverlayNothing, true},
    };
    for (const Case& c : cases) {
        {
            auto s = t.state.settings.lock();
            s->launchHud = c.launch_hud;
            s->tutorialCompleted = c.tutorial_completed;
        }
        t.state.overlay_state.set(c.mode);
        t.state.overlay_page_ready.lock()->dial_waiting = c.dial_waiting;
        t.host().clear_records();
        EXPECT_EQ(ask(c.window).value(), "false") << c.name;
        EXPECT_FALSE(t.state.launch_hud_shown.get()) << c.name;
        EXPECT_EQ(t.state.overlay_state.get(), c.mode) << c.name;
        EXPECT_TRUE(t.host().calls().empty()) << c.name;
    }
    // Nothing was used up: with the settings right the notice still plays in this run.
    {
        auto s = t.state.settings.lock();
        s->launchHud = true;
        s->tutorialCompleted = true;
    }
    t.state.overlay_state.set(app::kOverlayNothing);
    t.state.overlay_page_ready.lock()->dial_waiting = false;
    EXPECT_EQ(ask().value(), "true");
}

}  // namespace
}  // namespace gyrolune::surfaces
