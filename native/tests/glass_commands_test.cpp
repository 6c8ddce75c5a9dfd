// glass_support and set_glass as the page calls them: the gate, the hand-off to the main thread,
// and the overlay's glass cleared where the surfaces hide it.
#include <gtest/gtest.h>

#include "app/state.h"
#include "support/glass_app.h"
#include "surfaces/surfaces.h"

namespace gyrolune::testing {
namespace {

const std::string kHub = R"([{"id":"dial-hub","x":462,"y":362,"width":76,"height":76,
    "radius":38,"group":"dial","fuse":20}])";

TEST(GlassCommands, GlassSupportAsksThePlatformForTheCallingWindowEachTime) {
    GlassApp t;
    t.glass().without = {"tutorial"};
    EXPECT_EQ(t.call("glass_support").value(), "true");
    EXPECT_EQ(t.call("glass_support", "{}", "tutorial").value(), "false");
    EXPECT_EQ(t.set_glass(kHub, "tutorial").value(), "false");
    t.platform.settle();
    EXPECT_TRUE(t.glass().shown.empty()) << "a window without glass gets none";
    t.glass().support = false;
    EXPECT_EQ(t.call("glass_support").value(), "false");
    EXPECT_EQ(t.glass().support_checks, 4);
}

TEST(GlassCommands, SetGlassIsGatedBySupportAndTheOverlaysMode) {
    const struct {
        const char* name;
        bool support;
        std::uint8_t mode;
        std::string window, regions;
        std::string answer;
        bool drawn;
    } cases[] = {
        {"the dial's glass", true, app::kOverlayDial, "main", kHub, "true", true},
        {"while ink shows", true, app::kOverlayInkOrNotice, "main", kHub, "true", true},
        {"an overlay that shows nothing", true, app::kOverlayNothing, "main", kHub, "false", false},
        {"clearing an overlay that shows nothing", true, app::kOverlayNothing, "main", "[]", "true",
         true},
        {"another window whatever the overlay shows", true, app::kOverlayNothing, "settings", kHub,
         "true", true},
        {"no glass on this desktop", false, app::kOverlayDial, "main", kHub, "false", false},
    };
    for (const auto& c : cases) {
        GlassApp t;
        t.glass().support = c.support;
        t.state.overlay_state.set(c.mode);
        auto pending = t.host().invoke(c.window, "set_glass", "{\"regions\":" + c.regions + "}");
        ASSERT_TRUE(pending->answered()) << c.name;
        EXPECT_EQ(pending->result().value(), c.answer) << c.name;
        EXPECT_TRUE(t.glass().shown.empty()) << c.name << ": drawn on a later turn";
        t.platform.settle();
        EXPECT_EQ(t.glass().shown.size(), c.drawn ? 1u : 0u) << c.name;
        if (c.drawn) {
            EXPECT_EQ(t.glass().shown.back().first, c.window) << c.name;
        }
    }
}

TEST(GlassCommands, HidingTheOverlayClearsItsGlass) {
    GlassApp t;
    t.window("main").visible = true;
    ASSERT_EQ(t.set_glass(kHub).value(), "true");
    ASSERT_FALSE(t.glass().scene("main").empty());

    surfaces::hide_window(t.handle, t.services, "main");
    t.platform.settle();
    EXPECT_TRUE(t.glass().scene("main").empty());
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
    EXPECT_EQ(t.set_glass(kHub).value(), "false") << "no glass for an overlay that shows nothing";
    EXPECT_TRUE(t.glass().scene("main").empty());
}

}  // namespace
}  // namespace gyrolune::testing
