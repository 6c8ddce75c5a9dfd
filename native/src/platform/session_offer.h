// What the desktop session offers the application, in one record, and the routes that follow
// from it: how keys are posted into other applications, how the application in front is known and
// how the summon shortcut reaches the application. The Linux layer fills the record from one
// reading of the compositor's globals and the desktop portals' answers; the routes are pure
// functions of it, so the permission rows, the panes and the runner cannot disagree.
#pragma once

#include <string_view>

#include "platform/global_shortcut.h"

namespace gyrolune::platform {

// How the application meets the display: an X11 session; a Wayland session where it is the
// compositor's own client; or a Wayland session where it is an X11 client through XWayland (no
// layer-shell), which no X client of the other applications' windows reaches.
enum class SessionKind { x11, wayland_client, xwayland };

// A desktop portal's answer on one of its offers: not answered yet, offered, or not (no portal on
// the bus, no such interface or device, or the portal left).
enum class PortalOffer { asking, offered, absent };

struct SessionOffer {
    SessionKind kind = SessionKind::x11;
    // X11: the server posts key events (XTEST).
    bool xtest = false;
    // The compositor's globals (a Wayland session only): layer-shell surfaces, the virtual
    // keyboard, the list of other applications' windows, wlroots' screen copying.
    bool layer_shell = false;
    bool virtual_keyboard = false;
    bool foreign_toplevels = false;
    bool screen_copy = false;
    // The remote desktop portal offers a keyboard; the global shortcuts portal answers.
    PortalOffer remote_desktop_keys = PortalOffer::absent;
    PortalOffer global_shortcuts = PortalOffer::absent;

    bool wayland() const { return kind != SessionKind::x11; }
    bool operator==(const SessionOffer&) const = default;
};

// How keys are posted. `remote_desktop` once the portal answered that it offers a keyboard; while
// it has not, keys have no route yet (the session still lets a key through then: the key-posting
// worker waits for the answer, and a refusal then is told to the user).
enum class KeyRoute { xtest, virtual_keyboard, remote_desktop, none };
// How the application in front is known: EWMH on X11, the compositor's foreign toplevels, or not.
enum class FrontRoute { x11, foreign_toplevels, none };

KeyRoute key_route(const SessionOffer& offer);
FrontRoute front_route(const SessionOffer& offer);
// The summon shortcut's route before the desktop decided on the key: `portal` once the global
// shortcuts portal answered (a refusal of the binding, later, is the service's to tell), else the
// X key grab, through XWayland in a Wayland session, or for a Wayland client only the command.
ShortcutRoute summon_route(const SessionOffer& offer);

// The key route's name in the session facts the panes read: "xtest", "virtual-keyboard",
// "remote-desktop" or "none".
std::string_view key_route_name(KeyRoute route);

}  // namespace gyrolune::platform
