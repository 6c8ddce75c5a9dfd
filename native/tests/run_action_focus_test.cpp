// Which successful runs count as having taken the focus away from the application the dial covered.
#include <gtest/gtest.h>

#include <filesystem>

#include "runner/run_action.h"
#include "support/surfaces_app.h"
#include "surfaces/surfaces.h"

namespace gyrolune::runner {
namespace {

using testing::SurfacesApp;

constexpr std::string_view kTerminal = "org.gnome.Terminal.desktop";

void list_shortcuts(SurfacesApp& t, std::string listing) {
    platform::ToolOutcome out;
    out.state = platform::ToolOutcome::State::exited;
    out.out = std::move(listing);
    t.system.tools_fake.answers["shortcuts list"] = out;
}

TEST(RunActionFocus, OnlySuccessfulRunsOfKindsThatMoveTheFocusSetTheFlag) {
    const std::string existing = ::testing::TempDir();
    struct Case {
        std::string id;
        bool succeeds;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"dial.open", true, false},  // opening the dial clears the flag; it must not set it again
        {"dial.settings", true, true},
        {"app.notes", true, true},
        {"app.browser", true, true},
        {"folder.downloads", true, true},
        {"url:https://example.com/", true, true},
        {"open:" + existing, true, true},
        {"sys.volume.up", true, false},
        {"sys.mute", true, false},
        {"sys.brightness.down", true, false},
        {"sys.screenshot", true, false},
        {"sys.lock", true, false},
        {"keys:command+c", true, false},
        {"shortcuts:Morning", true, false},
        {"app:/nowhere/Gone.app", false, false},
        {"open:/nowhere/at/all", false, false},
        {"app.music", false, false},  // not installed
        {"no.such.action", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SurfacesApp t;
        list_shortcuts(t, "Morning\n");
        t.system.opener_fake.missing_apps = {platform::BuiltinApp::music};
        t.system.front_fake.front = std::string(kTerminal);
        t.system.front_fake.running = {std::string(kTerminal)};
        ASSERT_TRUE(surfaces::show_named_surface(t.handle, t.services, "dial").ok());
        ASSERT_FALSE(t.state.dial_focus_taken.get());

        Outcome outcome = run_action(t.handle, t.services, c.id);
        EXPECT_EQ(outcome.ok(), c.succeeds) << (outcome.ok() ? outcome.value() : outcome.error());
        EXPECT_EQ(t.state.dial_focus_taken.get(), c.taken);
    }
}

TEST(RunActionFocus, ExecuteActionAloneNeverSetsTheFlag) {
    SurfacesApp t;
    ASSERT_TRUE(execute_action(t.handle, t.services, "app.notes").ok());
    EXPECT_FALSE(t.state.dial_focus_taken.get());
}

TEST(RunActionFocus, ADialOpenedByAGestureAndCancelledGivesTheFocusBack) {
    SurfacesApp t;
    t.system.front_fake.front = std::string(kTerminal);
    t.system.front_fake.running = {std::string(kTerminal)};
    // The circle gesture is bound to dial.open; the dismissal comes from the page's hide_surface.
    ASSERT_EQ(t.call("run_action", R"({"action":"dial.open"})").value(), "\"dial\"");
    t.system.front_fake.front = std::string(testing::kOwnId);
    ASSERT_TRUE(t.call("hide_surface", "{}", "main").ok());
    EXPECT_EQ(t.activations(), (std::vector<std::string>{std::string(kTerminal)}));
    EXPECT_EQ(t.system.front_fake.front, std::string(kTerminal));
}

TEST(RunActionFocus, AfterAnActionThatTookTheFocusDismissingActivatesNothing) {
    SurfacesApp t;
    t.system.front_fake.front = std::string(kTerminal);
    t.system.front_fake.running = {std::string(kTerminal)};
    ASSERT_TRUE(t.call("show_surface", R"({"surface":"dial"})").ok());
    ASSERT_EQ(t.call("run_action", R"({"action":"app.notes"})").value(), "\"ok\"");
    ASSERT_TRUE(t.call("hide_surface", "{}", "main").ok());
    EXPECT_TRUE(t.activations().empty());
}

}  // namespace
}  // namespace gyrolune::runner
