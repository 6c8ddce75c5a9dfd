// Showing surfaces by name: the name check, what the dial remembers, which windows are hidden,
// centred and fitted, the events, and every failing window operation.
#include <gtest/gtest.h>

#include "json/write.h"
#include "support/surfaces_app.h"
#include "surfaces/surfaces.h"

namespace gyrolune::surfaces {
namespace {

using platform::RecordedEvent;
using testing::SurfacesApp;

constexpr std::string_view kTerminal = "org.gnome.Terminal.desktop";

TEST(ShowSurface, NamesOtherThanTheThreeExactOnesTouchNothing) {
    for (std::string name : {"Dial", "dial ", "", "Settings", "tutorial\n", "main"}) {
        SCOPED_TRACE("name: [" + name + "]");
        SurfacesApp t;
        t.window("settings").visible = true;
        t.state.surface_history.set("tutorial");
        t.state.dial_focus_taken.set(true);

        Status direct = show_named_surface(t.handle, t.services, name);
        ASSERT_FALSE(direct.ok());
        EXPECT_EQ(direct.error(), "未知界面");
        std::string args = R"({"surface":)";
        json::append_string(args, name);
        auto reply = t.call("show_surface", args + "}", "settings");
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), "未知界面");

        EXPECT_TRUE(t.host().calls().empty());
        EXPECT_TRUE(t.host().events().empty());
        EXPECT_TRUE(t.window("settings").visible);
        EXPECT_EQ(t.state.surface_history.get(), "tutorial");
        EXPECT_TRUE(t.state.dial_focus_taken.get());
    }
}

TEST(ShowSurface, DismissingTheDialBringsBackTheSettingsWindowItCovered) {
    SurfacesApp t;
    t.system.front_fake.front = std::string(kTerminal);
    t.system.front_fake.running = {std::string(kTerminal)};
    ASSERT_TRUE(t.call("show_surface", R"({"surface":"settings"})").ok());
    ASSERT_TRUE(t.window("settings").visible);

    toggle_overlay(t.handle, t.services, 10);
    EXPECT_FALSE(t.window("settings").visible);
    EXPECT_TRUE(t.window("main").visible);
    EXPECT_TRUE(t.window("main").focused);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayDial);
    EXPECT_EQ(t.state.surface_history.get(), "settings");

    t.host().clear_records();
    toggle_overlay(t.handle, t.services, 11);
    EXPECT_EQ(t.host().events(), (std::vector<RecordedEvent>{
                                     {"main", "surface-restoring", "\"settings\""},
                                     {"settings", "surface-restoring", "\"settings\""},
                                     {"tutorial", "surface-restoring", "\"settings\""},
                                     {"settings", "surface-opened", "\"settings\""},
                                 }));
    EXPECT_TRUE(t.window("settings").visible);
    EXPECT_TRUE(t.window("settings").focused);
    EXPECT_FALSE(t.window("main").visible);
    EXPECT_TRUE(t.window("main").click_through);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
    EXPECT_EQ(t.state.surface_history.get(), std::nullopt);
    EXPECT_TRUE(t.activations().empty()) << "the restored window takes the focus, no application";

    // Once the settings window is closed, the next dial gives the focus back to the terminal.
    ASSERT_TRUE(t.call("hide_surface", "{}", "settings").ok());
    toggle_overlay(t.handle, t.services, 12);
    EXPECT_EQ(t.state.surface_history.get(), std::nullopt);
    toggle_overlay(t.handle, t.services, 13);
    EXPECT_EQ(t.activations(), (std::vector<std::string>{std::string(kTerminal)}));
}

TEST(ShowSurface, WithSettingsAndTutorialBothVisibleSettingsIsRememberedAndTheTutorialStaysHidden) {
    SurfacesApp t;
    t.window("settings").visible = true;
    t.window("tutorial").visible = true;
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());
    EXPECT_EQ(t.state.surface_history.get(), "settings");
    EXPECT_FALSE(t.window("settings").visible);
    EXPECT_FALSE(t.window("tutorial").visible);

    dismiss_overlay(t.handle, t.services);
    EXPECT_TRUE(t.window("settings").visible);
    EXPECT_FALSE(t.window("tutorial").visible);

    SurfacesApp only_tutorial;
    only_tutorial.window("tutorial").visible = true;
    ASSERT_TRUE(show_named_surface(only_tutorial.handle, only_tutorial.services, "dial").ok());
    EXPECT_EQ(only_tutorial.state.surface_history.get(), "tutorial");
}

TEST(ShowSurface, TheDialRemembersTheFrontApplicationClearsTheFocusFlagAndLogs) {
    SurfacesApp t;
    t.system.front_fake.front = std::string(kTerminal);
    t.state.dial_focus_taken.set(true);
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());
    EXPECT_EQ(t.state.dial_context.get(), std::string(kTerminal));
    EXPECT_FALSE(t.state.dial_focus_taken.get());
    EXPECT_EQ(t.host().events(),
              (std::vector<RecordedEvent>{{"main", "surface-opened", "\"dial\""}}));

    // Over this application itself the context is none, and a dismissal activates nothing.
    t.system.front_fake.front = std::string(testing::kOwnId);
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());
    EXPECT_EQ(t.state.dial_context.get(), std::nullopt);
    dismiss_overlay(t.handle, t.services);
    EXPECT_TRUE(t.activations().empty());

    EXPECT_EQ(t.log(),
              "dial summoned over: org.gnome.Terminal.desktop\nsurface shown: dial\n"
              "dial summoned over: -\nsurface shown: dial\n");
}

TEST(ShowSurface, TheDialIsFittedToTheMonitorUnderThePointerAndNormalWindowsAreCentredEachTime) {
    SurfacesApp t;
    t.host().set_monitors(
        {{"left", {0, 0}, {1920, 1080}, 1.0}, {"right", {1920, 0}, {2560, 1440}, 1.0}});
    t.host().set_cursor(platform::PhysicalPoint{2500, 700});
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());
    EXPECT_EQ(t.window("main").position, (platform::PhysicalPoint{1920, 0}));
    EXPECT_EQ(t.window("main").size, (platform::PhysicalSize{2560, 1440}));
    EXPECT_EQ(t.window("main").center_count, 0);

    ASSERT_TRUE(show_named_surface(t.handle, t.services, "settings").ok());
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "settings").ok());
    EXPECT_EQ(t.window("settings").center_count, 2);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing)
        << "showing settings hides the dial";
}

TEST(ShowSurface, SettingsOverTheDialHidesItWithoutRestoringOrActivating) {
    SurfacesApp t;
    t.system.front_fake.front = std::string(kTerminal);
    t.system.front_fake.running = {std::string(kTerminal)};
    t.window("tutorial").visible = true;
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());
    ASSERT_EQ(t.state.surface_history.get(), "tutorial");

    // "dial.settings" picked on the dial, then the page's hide_surface from main.
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "settings").ok());
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
    EXPECT_EQ(t.state.surface_history.get(), std::nullopt);
    ASSERT_TRUE(t.call("hide_surface", "{}", "main").ok());
    EXPECT_TRUE(t.window("settings").visible);
    EXPECT_FALSE(t.window("tutorial").visible);
    EXPECT_TRUE(t.activations().empty());
}

TEST(ShowSurface, SummoningTheDialAgainForgetsTheCoveredWindowAndReadsTheFrontAgain) {
    SurfacesApp t;
    t.window("settings").visible = true;
    t.system.front_fake.front = std::string(kTerminal);
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());
    t.system.front_fake.front = "org.example.Editor.desktop";
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());
    EXPECT_EQ(t.state.surface_history.get(), std::nullopt);
    EXPECT_EQ(t.state.dial_context.get(), "org.example.Editor.desktop");
}

struct FailureCase {
    std::string surface;
    std::string op;
    bool answered;  // the failure ends show_named_surface with the framework's text
};

TEST(ShowSurface, FailingWindowOperations) {
    const std::vector<FailureCase> cases = {
        {"settings", "center", false},
        {"dial", "set_focusable", false},
        {"settings", "set_focusable", false},
        {"dial", "set_click_through", true},
        {"settings", "set_click_through", true},
        {"dial", "show", true},
        {"tutorial", "show", true},
        {"dial", "focus", true},
        {"settings", "focus", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surface + " / " + c.op);
        SurfacesApp t;
        const std::string label = c.surface == "dial" ? "main" : c.surface;
        t.system.front_fake.front = std::string(kTerminal);
        t.state.dial_focus_taken.set(true);
        t.host().fail_operation(label, c.op, "the window system said no");

        Status shown = show_named_surface(t.handle, t.services, c.surface);
        if (!c.answered) {
            ASSERT_TRUE(shown.ok());
            EXPECT_TRUE(t.window(label).visible);
            EXPECT_EQ(t.host().events_to(label).size(), 1u);
            continue;
        }
        ASSERT_FALSE(shown.ok());
        EXPECT_EQ(shown.error(), "the window system said no");
        EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
        EXPECT_TRUE(t.host().events().empty()) << "no surface-opened";
        if (c.surface == "dial") {
            // The dial-only steps ran before the failure.
            EXPECT_EQ(t.state.dial_context.get(), std::string(kTerminal));
            EXPECT_FALSE(t.state.dial_focus_taken.get());
            // Never left on screen while the overlay counts as hidden.
            EXPECT_FALSE(t.window("main").visible);
        }
    }
}

TEST(ShowSurface, AFocusRefusedForTheDialOverTheInkOverlayTakesTheOverlayDown) {
    SurfacesApp t;
    t.window("main").visible = true;
    t.window("main").click_through = true;
    t.state.overlay_state.set(app::kOverlayInkOrNotice);
    t.host().fail_operation("main", "focus", "focus refused");
    auto reply = t.call("run_action", R"({"action":"dial.open"})");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "focus refused");
    EXPECT_FALSE(t.window("main").visible);
    EXPECT_TRUE(t.window("main").click_through);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
}

TEST(ShowSurface, WithoutTheMainWindowTheDialAnswersItsLabelAfterTheEarlierSteps) {
    SurfacesApp t({"settings", "tutorial"});
    t.window("settings").visible = true;
    Status shown = show_named_surface(t.handle, t.services, "dial");
    ASSERT_FALSE(shown.ok());
    EXPECT_EQ(shown.error(), "窗口不存在：main");
    EXPECT_EQ(t.state.surface_history.get(), "settings");
    EXPECT_FALSE(t.window("settings").visible);
    EXPECT_TRUE(t.host().calls_to("main").empty());
    EXPECT_TRUE(t.log().empty()) << "the dial-only steps come after the window check";

    t.host().clear_records();
    toggle_overlay(t.handle, t.services, 0);
    dismiss_overlay(t.handle, t.services);
    EXPECT_TRUE(t.host().calls_to("main").empty());
    EXPECT_TRUE(t.window("settings").visible)
        << "the dismissal still brings back the covered window";

    SurfacesApp no_tutorial({"main", "settings"});
    Status tutorial = show_named_surface(no_tutorial.handle, no_tutorial.services, "tutorial");
    ASSERT_FALSE(tutorial.ok());
    EXPECT_EQ(tutorial.error(), "窗口不存在：tutorial");
}

}  // namespace
}  // namespace gyrolune::surfaces
