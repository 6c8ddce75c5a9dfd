// Reaching GyroLune without a tray and a dial asked for before the overlay's page listens: the
// settings window's quit, and the command line's summon held until the page says it is ready.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menus.h"
#include "support/setup_rig.h"
#include "surfaces/surfaces.h"

namespace gyrolune::shell {
namespace {

using testing::ConfigHome;
using testing::SetupRig;

// Set up after the tutorial, with nothing shown.
struct Ready : SetupRig {
    Ready() {
        settings::Settings s = settings::default_settings();
        s.tutorialCompleted = true;
        config.write_settings(s);
        EXPECT_TRUE(run().ok());
    }
    void request(const char* name) {
        const OverlayToggle toggle = [this](app::AppHandle& on, unsigned long time) {
            surfaces::toggle_overlay(on, app.services, time);
        };
        on_launch_request(app.handle, app.services, toggle, name, 0);
        app.platform.settle();
    }
    ConfigHome config;
};

TEST(ReachCommands, QuitAppAnswersAndThenEndsWithZero) {
    Ready a;
    a.request("settings");
    ASSERT_TRUE(a.visible("settings"));
    const Result<std::string> reply = a.app.call("quit_app", "{}", "settings");
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value(), "null");
    EXPECT_EQ(a.host().exit_code(), 0);
    EXPECT_NE(a.log().find("quit from the settings window\n"), std::string::npos) << a.log();
}

// A first start made by --toggle-dial gets its request before the overlay's page listens: the dial
// waits for the page's page_ready and opens then, once; later requests toggle at once.
TEST(ReachCommands, ADialAskedForBeforeTheOverlayPageListensOpensWhenItIsReady) {
    Ready a;
    a.request("toggle-dial");
    a.request("toggle-dial");
    EXPECT_FALSE(a.visible("main"));
    EXPECT_NE(a.log().find("toggle-dial: waits for the overlay's page\n"), std::string::npos);

    // Another window's page is not the overlay's.
    ASSERT_TRUE(a.app.call("page_ready", "{}", "settings").ok());
    EXPECT_FALSE(a.visible("main"));

    ASSERT_TRUE(a.app.call("page_ready").ok());
    EXPECT_TRUE(a.visible("main"));
    EXPECT_EQ(a.app.state.overlay_state.get(), app::kOverlayDial);
    EXPECT_EQ(a.host().events_to("main").back().event, "surface-opened");

    // The page telling it again (a reload) opens nothing more.
    ASSERT_TRUE(a.app.call("page_ready").ok());
    EXPECT_EQ(a.app.state.overlay_state.get(), app::kOverlayDial);

    a.request("toggle-dial");
    EXPECT_FALSE(a.visible("main")) << "a request once the page listens toggles at once";
}

// The settings and the tutorial need no listening overlay: they show at once.
TEST(ReachCommands, OnlyTheDialWaitsForTheOverlayPage) {
    for (const char* name : {"settings", "tutorial"}) {
        SCOPED_TRACE(name);
        Ready a;
        a.request(name);
        EXPECT_TRUE(a.visible(name));
    }
}

}  // namespace
}  // namespace gyrolune::shell
