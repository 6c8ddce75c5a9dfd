// Dismissing the overlay and giving the focus back: who is activated after which mode, hiding one
// window, the summon shortcut's toggle and the page's hide_surface.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "support/surfaces_app.h"
#include "surfaces/surfaces.h"

namespace gyrolune::surfaces {
namespace {

using testing::SurfacesApp;

constexpr std::string_view kTerminal = "org.gnome.Terminal.desktop";
constexpr std::string_view kGone = "org.example.Quit.desktop";

enum class Context { none, running, quit };

struct Scene {
    std::uint8_t mode;
    bool taken;
    Context context;
};

// The overlay in `mode` over an application that is running, has quit or was never read.
void set_scene(SurfacesApp& t, const Scene& s) {
    t.system.front_fake.front = "org.example.Other.desktop";
    t.system.front_fake.running = {std::string(kTerminal), "org.example.Other.desktop"};
    t.window("main").visible = s.mode != app::kOverlayNothing;
    t.state.overlay_state.set(s.mode);
    t.state.dial_focus_taken.set(s.taken);
    if (s.context == Context::running) t.state.dial_context.set(std::string(kTerminal));
    if (s.context == Context::quit) t.state.dial_context.set(std::string(kGone));
}

std::string describe(const Scene& s) {
    const char* context[] = {"none", "running", "quit"};
    return "mode " + std::to_string(s.mode) + (s.taken ? ", focus taken" : ", focus not taken") +
           ", context " + context[static_cast<int>(s.context)];
}

TEST(DismissOverlay,
     ActivatesTheRememberedApplicationOnlyAfterTheDialAndOnlyWhenNothingTookTheFocus) {
    for (std::uint8_t mode : {0, 1, 2}) {
        for (bool taken : {false, true}) {
            for (Context context : {Context::none, Context::running, Context::quit}) {
                const Scene scene{mode, taken, context};
                SCOPED_TRACE(describe(scene));
                SurfacesApp t;
                set_scene(t, scene);

                dismiss_overlay(t.handle, t.services);

                const bool asks = mode == app::kOverlayDial && !taken && context != Context::none;
                std::vector<std::string> expected;
                if (asks)
                    expected.push_back(
                        std::string(context == Context::running ? kTerminal : kGone));
                EXPECT_EQ(t.activations(), expected);
                EXPECT_EQ(t.system.front_fake.front, asks && context == Context::running
                                                         ? std::string(kTerminal)
                                                         : "org.example.Other.desktop");
                EXPECT_FALSE(t.window("main").visible);
                EXPECT_TRUE(t.window("main").click_through);
                EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
                // The context outlives the dismissal.
                EXPECT_EQ(t.state.dial_context.get().has_value(), context != Context::none);
            }
        }
    }
}

TEST(HandFocusBack, AtTheDialHidesItAndAnswersTheActivatedApplication) {
    for (Context context : {Context::none, Context::running, Context::quit}) {
        for (bool taken : {false, true}) {
            const Scene scene{app::kOverlayDial, taken, context};
            SCOPED_TRACE(describe(scene));
            SurfacesApp t;
            set_scene(t, scene);
            t.state.surface_history.set("settings");

            const auto target = hand_focus_back(t.handle, t.services);

            // The focus flag does not matter here: the caller is about to need the focus itself.
            EXPECT_EQ(target, context == Context::running ? std::optional<std::string>(kTerminal)
                                                          : std::nullopt);
            EXPECT_FALSE(t.window("main").visible);
            EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
            EXPECT_EQ(t.state.surface_history.get(), "settings") << "nothing is restored";
            EXPECT_TRUE(t.host().events().empty()) << "no surface-restoring";
            EXPECT_FALSE(t.window("settings").visible);
        }
    }
}

TEST(HandFocusBack, AwayFromTheDialMakesNoWindowCall) {
    for (std::uint8_t mode : {app::kOverlayNothing, app::kOverlayInkOrNotice}) {
        SCOPED_TRACE(int(mode));
        SurfacesApp t;
        set_scene(t, {mode, false, Context::running});
        EXPECT_EQ(hand_focus_back(t.handle, t.services), std::nullopt);
        EXPECT_TRUE(t.host().calls().empty());
        EXPECT_TRUE(t.activations().empty());
        EXPECT_EQ(t.state.overlay_state.get(), mode);
    }
}

TEST(HideWindow, MakesTheWindowClickThroughHidesItAndForMainClearsGlassOnTheMainThread) {
    SurfacesApp t;
    std::vector<std::string> cleared;
    t.services.clear_glass = [&](std::string_view window) { cleared.emplace_back(window); };
    t.window("main").visible = true;
    t.window("settings").visible = true;
    t.state.overlay_state.set(app::kOverlayDial);

    hide_window(t.handle, t.services, "settings");
    EXPECT_FALSE(t.window("settings").visible);
    EXPECT_TRUE(t.window("settings").click_through);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayDial);
    EXPECT_EQ(t.host().queued(), 0u);

    hide_window(t.handle, t.services, "main");
    EXPECT_FALSE(t.window("main").visible);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
    EXPECT_TRUE(cleared.empty()) << "handed to the main-thread queue";
    t.platform.settle();
    EXPECT_EQ(cleared, (std::vector<std::string>{"main"}));

    // Every step is best effort.
    t.host().fail_operation("main", "set_click_through", "no");
    t.host().fail_operation("main", "hide", "no");
    t.state.overlay_state.set(app::kOverlayDial);
    hide_window(t.handle, t.services, "main");
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
}

TEST(ToggleOverlay, SummonsWithTheKeyEventTimeAndDismissesWhenMainIsVisible) {
    SurfacesApp t;
    t.system.front_fake.front = std::string(kTerminal);
    t.system.front_fake.running = {std::string(kTerminal)};
    toggle_overlay(t.handle, t.services, 4242);
    EXPECT_TRUE(t.window("main").visible);
    EXPECT_EQ(t.window("main").last_focus_time, 4242u);
    t.system.front_fake.front = std::string(testing::kOwnId);  // the dial has the focus now

    toggle_overlay(t.handle, t.services, 4243);
    EXPECT_FALSE(t.window("main").visible);
    EXPECT_EQ(t.activations(), (std::vector<std::string>{std::string(kTerminal)}));
    EXPECT_TRUE(t.host().events_to("main").size() == 1)
        << "the page is not told about the dismissal";

    // A failing summon is silent.
    t.host().fail_operation("main", "show", "no");
    toggle_overlay(t.handle, t.services, 4244);
    EXPECT_FALSE(t.window("main").visible);
}

// Under load the dial's exit and the page's hide_surface after it take long enough for a press to
// land between them. Each press does what the user sees: a dial going away counts as gone, and the
// hide_surface of that going takes down nothing summoned since.
TEST(ToggleOverlay, APressWhileTheDialClosesOpensOneThatStays) {
    struct Step {
        const char* what;
        std::function<void(SurfacesApp&)> act;
        bool visible;  // main, after the step
        std::string log;
    };
    const auto press = [](SurfacesApp& t) { toggle_overlay(t.handle, t.services, 7); };
    const auto page = [](const char* command) {
        return [command](SurfacesApp& t) { ASSERT_TRUE(t.call(command, "{}", "main").ok()); };
    };
    const std::vector<Step> steps = {
        {"a press", press, true, "surface shown: dial\n"},
        {"Escape: the page begins the exit", page("dial_closing"), true, ""},
        {"a press during the exit", press, true, "summon: the dial was closing; it opens again\n"},
        {"the exit's hide_surface", page("hide_surface"), true,
         "summon: a dial opened while the last one closed; it stays\n"},
        {"a press", press, false, "summon: closes the dial\n"},
        {"a press", press, true, "surface shown: dial\n"},
        {"Escape again", page("dial_closing"), true, ""},
        {"its hide_surface, with no press between", page("hide_surface"), false, ""},
        {"a press", press, true, "surface shown: dial\n"},
        {"the page closes without saying so first", page("hide_surface"), false, ""},
    };
    SurfacesApp t;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::string before = t.log();
        s.act(t);
        EXPECT_EQ(t.window("main").visible, s.visible);
        const std::string added = t.log().substr(before.size());
        if (s.log.empty())
            EXPECT_EQ(added.find("summon:"), std::string::npos) << added;
        else
            EXPECT_NE(added.find(s.log), std::string::npos) << added;
    }
    t.host().drain();
    int opened = 0;
    for (const auto& e : t.host().events_to("main")) opened += e.event == "surface-opened";
    EXPECT_EQ(opened, 4) << "every dial shown is told to the page";
}

TEST(HideSurface, FromMainDismissesFromOtherWindowsHidesThatWindowOnly) {
    SurfacesApp t;
    t.window("tutorial").visible = true;
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());

    auto reply = t.call("hide_surface", "{}", "main");
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.value(), "null");
    EXPECT_TRUE(t.window("tutorial").visible) << "restored by the dismissal";

    reply = t.call("hide_surface", "{}", "tutorial");
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.value(), "null");
    EXPECT_FALSE(t.window("tutorial").visible);
    EXPECT_TRUE(t.window("tutorial").click_through);
    EXPECT_TRUE(t.activations().empty());
}

TEST(DismissOverlay, TheInkOverlayDismissedByTheWatchdogActivatesNothing) {
    SurfacesApp t;
    set_scene(t, {app::kOverlayInkOrNotice, false, Context::running});
    // The watchdog runs on its own thread and hands the dismissal to the main thread.
    std::thread([&] {
        t.host().run_on_main([&] { dismiss_overlay(t.handle, t.services); });
    }).join();
    t.platform.settle();
    EXPECT_FALSE(t.window("main").visible);
    EXPECT_TRUE(t.activations().empty());
    EXPECT_EQ(t.host().off_main_calls(), 0);
}

}  // namespace
}  // namespace gyrolune::surfaces
