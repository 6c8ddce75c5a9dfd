// What the display can do, on the test display (Xvfb, no compositing manager): MIT-SHM and an
// ARGB visual found, KWin's announcement on the root window followed but no blur without
// compositing, and the subscribers told at every probe in their stated order whatever the order
// they came in.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linux_test_support.h"
#include "platform/linux/display/display_watch.h"
#include "screen_support.h"

namespace gyrolune::testing {
namespace {

using platform::DisplayCapabilities;
using platform::linux_host::DisplayListener;
using platform::linux_host::DisplayWatch;

class DisplayWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GYROLUNE_REQUIRE_DISPLAY();
        if (gdk_screen_is_composited(gdk_screen_get_default()))
            GTEST_SKIP() << "the screen is composited";
    }
};

void announce(bool on) {
    Display* x = gdk_default_xdisplay();
    const Atom atom = XInternAtom(x, "_KDE_NET_WM_BLUR_BEHIND_REGION", False);
    const long none = 0;
    if (on)
        XChangeProperty(x, DefaultRootWindow(x), atom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&none), 0);
    else
        XDeleteProperty(x, DefaultRootWindow(x), atom);
    XFlush(x);
}

TEST_F(DisplayWatchTest, ProbesTheTestDisplayAndFollowsKWinsAnnouncement) {
    DisplayWatch watch;
    const DisplayCapabilities& can = watch.capabilities();
    EXPECT_FALSE(can.composited);
    EXPECT_TRUE(can.shared_memory) << "Xvfb has MIT-SHM";
    EXPECT_TRUE(can.argb_visual);
    EXPECT_FALSE(can.blur_announced);
    EXPECT_FALSE(can.layer_shell || can.portals) << "an X11 session";

    int told = 0;
    watch.subscribe(DisplayListener::glass, [&](const DisplayCapabilities&) { ++told; });
    announce(true);
    ASSERT_TRUE(spin_until([&] { return watch.capabilities().blur_announced; }));
    EXPECT_FALSE(watch.capabilities().blur_behind()) << "announced, but nothing composites";
    EXPECT_GE(told, 1);
    announce(false);
    EXPECT_TRUE(spin_until([&] { return !watch.capabilities().blur_announced; }));
}

TEST_F(DisplayWatchTest, TellsTheWindowsThenGlassThenThePagesAtEveryProbe) {
    DisplayWatch watch;
    std::vector<std::string> order;
    auto note = [&](std::string who) {
        return [&order, who](const DisplayCapabilities&) { order.push_back(who); };
    };
    watch.subscribe(DisplayListener::pages, note("pages"));
    const int gone = watch.subscribe(DisplayListener::glass, note("gone"));
    watch.subscribe(DisplayListener::glass, note("glass"));
    watch.subscribe(DisplayListener::windows, note("windows"));
    watch.unsubscribe(gone);

    g_signal_emit_by_name(gdk_screen_get_default(), "composited-changed");
    EXPECT_EQ(order, (std::vector<std::string>{"windows", "glass", "pages"}));
    g_signal_emit_by_name(gdk_screen_get_default(), "composited-changed");
    EXPECT_EQ(order.size(), 6u) << "told again, although nothing changed";
}

}  // namespace
}  // namespace gyrolune::testing
