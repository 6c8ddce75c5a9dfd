// What the display can do, on the test display (Xvfb, no compositing manager): MIT-SHM and an
// ARGB visual found, KWin's announcement on the root window followed but no blur without
// compositing, and the subscribers told at every probe in their stated order whatever the order
// they came in; in a Wayland session through XWayland, a portal's late answer is a change of the
// session's record, told and published.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "linux_test_support.h"
#include "platform/linux/display/display_watch.h"
#include "platform/linux/display/session_kind.h"
#include "platform/linux/portal/portal_answers.h"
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
    EXPECT_EQ(can.session.kind, platform::SessionKind::x11);
    EXPECT_TRUE(can.session.xtest) << "Xvfb has XTEST";
    EXPECT_FALSE(can.layer_shell || can.wayland_session) << "an X11 session";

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

TEST_F(DisplayWatchTest, APortalsLateAnswerChangesTheRecordAndIsTold) {
    // GNOME's kind of session: an X display through XWayland, no layer-shell, no compositor
    // reachable here; the test bus has no portal.
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    unsetenv("WAYLAND_DISPLAY");
    using platform::PortalOffer;
    namespace portal = platform::linux_portal;
    portal::tell_global_shortcuts(PortalOffer::asking);
    DisplayWatch watch;
    EXPECT_EQ(watch.capabilities().session.kind, platform::SessionKind::xwayland);
    EXPECT_TRUE(watch.capabilities().wayland_session);
    EXPECT_FALSE(watch.capabilities().layer_shell);
    std::vector<PortalOffer> told;
    watch.subscribe(DisplayListener::pages, [&](const DisplayCapabilities& can) {
        told.push_back(can.session.global_shortcuts);
    });
    EXPECT_EQ(platform::summon_route(platform::linux_host::current_session()),
              platform::ShortcutRoute::xwayland);

    // The answer comes: told on the main loop, and every reader of the record has it.
    portal::tell_global_shortcuts(PortalOffer::offered);
    ASSERT_TRUE(spin_until([&] { return !told.empty() && told.back() == PortalOffer::offered; }));
    EXPECT_EQ(platform::summon_route(platform::linux_host::current_session()),
              platform::ShortcutRoute::portal);

    // The portal leaves, told by another thread: the watcher hears it on the main loop.
    std::thread([] { portal::tell_global_shortcuts(PortalOffer::absent); }).join();
    ASSERT_TRUE(spin_until([&] { return told.back() == PortalOffer::absent; }));
    EXPECT_EQ(platform::summon_route(platform::linux_host::current_session()),
              platform::ShortcutRoute::xwayland);
    unsetenv("XDG_SESSION_TYPE");
}

}  // namespace
}  // namespace gyrolune::testing
