// The routes each session takes, from what it offers: X11 with and without XTEST; sway
// (layer-shell, virtual keyboard, foreign toplevels, no portal of its own); KWin's Wayland session
// (layer-shell, the portals' keyboard and global shortcuts, no wlroots protocol); GNOME (XWayland,
// the portals); weston (XWayland, nothing); and a portal that is still being asked, answers late or
// leaves.
#include <gtest/gtest.h>

#include "platform/session_offer.h"

namespace gyrolune::platform {
namespace {

constexpr auto asking = PortalOffer::asking, offered = PortalOffer::offered,
               absent = PortalOffer::absent;

SessionOffer x11(bool xtest) {
    SessionOffer s;
    s.xtest = xtest;
    return s;
}
SessionOffer sway(PortalOffer portal = absent) {
    SessionOffer s;
    s.kind = SessionKind::wayland_client;
    s.layer_shell = s.virtual_keyboard = s.foreign_toplevels = s.screen_copy = true;
    s.remote_desktop_keys = s.global_shortcuts = portal;
    return s;
}
SessionOffer kwin(PortalOffer keys, PortalOffer shortcuts) {
    SessionOffer s;
    s.kind = SessionKind::wayland_client;
    s.layer_shell = true;
    s.remote_desktop_keys = keys;
    s.global_shortcuts = shortcuts;
    return s;
}
SessionOffer xwayland(PortalOffer keys, PortalOffer shortcuts) {
    SessionOffer s;
    s.kind = SessionKind::xwayland;
    s.xtest = true;  // XWayland has it, for its own X clients alone
    s.remote_desktop_keys = keys;
    s.global_shortcuts = shortcuts;
    return s;
}

TEST(SessionRoutes, EachSessionAsItOffers) {
    const struct {
        const char* session;
        SessionOffer offer;
        KeyRoute keys;
        FrontRoute front;
        ShortcutRoute summon;
    } cases[] = {
        {"X11 with XTEST", x11(true), KeyRoute::xtest, FrontRoute::x11, ShortcutRoute::grab},
        {"X11 without XTEST", x11(false), KeyRoute::none, FrontRoute::x11, ShortcutRoute::grab},
        // A portal on the bus does not change an X11 session's routes.
        {"X11 with portals",
         [] {
             SessionOffer s = x11(true);
             s.remote_desktop_keys = s.global_shortcuts = offered;
             return s;
         }(),
         KeyRoute::xtest, FrontRoute::x11, ShortcutRoute::grab},
        {"sway", sway(), KeyRoute::virtual_keyboard, FrontRoute::foreign_toplevels,
         ShortcutRoute::command},
        // The compositor's own keyboard is taken before the portal's.
        {"sway with portals", sway(offered), KeyRoute::virtual_keyboard,
         FrontRoute::foreign_toplevels, ShortcutRoute::portal},
        {"KWin, portals answered", kwin(offered, offered), KeyRoute::remote_desktop,
         FrontRoute::none, ShortcutRoute::portal},
        // No route until the portal answers; the summon is the fallback's until then.
        {"KWin, portals asked", kwin(asking, asking), KeyRoute::none, FrontRoute::none,
         ShortcutRoute::command},
        {"KWin, portals gone", kwin(absent, absent), KeyRoute::none, FrontRoute::none,
         ShortcutRoute::command},
        {"GNOME", xwayland(offered, offered), KeyRoute::remote_desktop, FrontRoute::none,
         ShortcutRoute::portal},
        // XTEST through XWayland never counts; the summon is XWayland's grab.
        {"weston", xwayland(absent, absent), KeyRoute::none, FrontRoute::none,
         ShortcutRoute::xwayland},
        {"weston, portal asked", xwayland(asking, asking), KeyRoute::none, FrontRoute::none,
         ShortcutRoute::xwayland},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        EXPECT_EQ(key_route(c.offer), c.keys);
        EXPECT_EQ(front_route(c.offer), c.front);
        EXPECT_EQ(summon_route(c.offer), c.summon);
    }
}

}  // namespace
}  // namespace gyrolune::platform
