// The session's locking and screenshots in a Wayland session: where the desktop has no screen saver
// of its own, nothing is taken for a lock that nobody answers (swaylock locks, or nothing does),
// and no X11 tool captures XWayland's empty root window.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "session_rig.h"

namespace gyrolune::testing {
namespace {

using Kind = platform::CaptureOutcome::Kind;

TEST_F(SessionRig, WithoutADesktopScreenSaverAWaylandSessionLocksWithSwaylockAlone) {
    as_wayland_session(true);
    // Both would answer on X11; here neither means a locked screen.
    script("xdg-screensaver", "exit 0");
    script("xautolock", "exit 0");
    EXPECT_FALSE(session_->can_lock_screen());
    Status refused = session_->lock_screen();
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("swaylock"), std::string::npos) << refused.error();

    script("swaylock", "exit 0");
    EXPECT_TRUE(session_->can_lock_screen());
    Status locked = session_->lock_screen();
    ASSERT_TRUE(locked.ok()) << locked.error();
    EXPECT_EQ(args_of("swaylock"), "-f\n") << "in the background only once locked";

    script("swaylock", "echo 'Unable to lock the session' >&2; exit 2");
    Status failed = session_->lock_screen();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "swaylock: Unable to lock the session");
    EXPECT_EQ(args_of("xdg-screensaver"), "") << "never the X11 way";
}

// KDE Plasma's screen saver (and GNOME's, with logind) answers on the session bus.
TEST_F(SessionRig, AWaylandDesktopWithItsOwnScreenSaverLocksThroughIt) {
    as_wayland_session(true);
    script("swaylock", "exit 0");
    int locks = 0;
    FakeService saver(
        "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", kScreenSaverXml,
        [&](GDBusConnection*, const char* method, GVariant*, GDBusMethodInvocation* call) {
            if (std::string_view(method) == "Lock") ++locks;
            g_dbus_method_invocation_return_value(call, nullptr);
        });
    ASSERT_TRUE(saver.owned());
    EXPECT_TRUE(session_->can_lock_screen());
    Status locked = session_->lock_screen();
    ASSERT_TRUE(locked.ok()) << locked.error();
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(args_of("swaylock"), "") << "the desktop's own locker, not a second one";
}

TEST_F(SessionRig, NoX11ToolCapturesInAWaylandSession) {
    as_wayland_session(true);
    for (const char* tool : {"xfce4-screenshooter", "flameshot", "maim", "scrot", "import"})
        script(tool, "exit 0");
    // grim needs wlroots' screen copying, and here no compositor answers.
    script("grim", "exit 0");
    script("slurp", "echo '1,2 3x4'");
    EXPECT_FALSE(session_->can_capture_selection());
    auto none = platform::linux_session::capture_with_tools(*tools_, (root_ / "P").string());
    EXPECT_EQ(none.kind, Kind::failed);
    EXPECT_EQ(none.text, "no screenshot tool");
    for (const char* tool : {"maim", "scrot", "import", "grim", "slurp"})
        EXPECT_EQ(args_of(tool), "") << tool;

    // The desktops' own tools take their pictures through their compositors.
    script("spectacle", "exit 0");
    EXPECT_TRUE(session_->can_capture_selection());
    auto shot = platform::linux_session::capture_with_tools(*tools_, (root_ / "P").string());
    EXPECT_EQ(shot.kind, Kind::saved) << shot.text;
    EXPECT_EQ(shot.text, "spectacle");
}

// The refusals name what this desktop needs: the desktop is X11 whatever it calls itself, and a
// Wayland one whose compositor offers no screen copying (none answers here) is told by its name.
TEST_F(SessionRig, TheDesktopKindFollowsTheSessionAndItsName) {
    using platform::DesktopKind;
    struct Case {
        bool wayland;
        const char* desktop;  // XDG_CURRENT_DESKTOP, or null for none
        DesktopKind kind;
    };
    const Case cases[] = {
        {false, "KDE", DesktopKind::x11},
        {true, "KDE", DesktopKind::plasma},
        {true, "ubuntu:GNOME", DesktopKind::gnome},
        {true, "GNOME-Classic:GNOME", DesktopKind::gnome},
        {true, "KDEish", DesktopKind::other_wayland},
        {true, "weston", DesktopKind::other_wayland},
        {true, nullptr, DesktopKind::other_wayland},
    };
    for (const Case& c : cases) {
        as_wayland_session(c.wayland);
        if (c.desktop) {
            g_setenv("XDG_CURRENT_DESKTOP", c.desktop, TRUE);
        } else {
            g_unsetenv("XDG_CURRENT_DESKTOP");
        }
        EXPECT_EQ(session_->desktop_kind(), c.kind) << (c.desktop ? c.desktop : "(none)");
    }
}

}  // namespace
}  // namespace gyrolune::testing
