#include "platform/session_offer.h"

namespace gyrolune::platform {

KeyRoute key_route(const SessionOffer& offer) {
    // XTEST through XWayland reaches the X clients alone: a Wayland session never takes it.
    if (!offer.wayland()) return offer.xtest ? KeyRoute::xtest : KeyRoute::none;
    if (offer.virtual_keyboard) return KeyRoute::virtual_keyboard;
    if (offer.remote_desktop_keys == PortalOffer::offered) return KeyRoute::remote_desktop;
    return KeyRoute::none;
}

FrontRoute front_route(const SessionOffer& offer) {
    if (!offer.wayland()) return FrontRoute::x11;
    return offer.foreign_toplevels ? FrontRoute::foreign_toplevels : FrontRoute::none;
}

ShortcutRoute summon_route(const SessionOffer& offer) {
    if (offer.wayland() && offer.global_shortcuts == PortalOffer::offered)
        return ShortcutRoute::portal;
    switch (offer.kind) {
        case SessionKind::x11:
            return ShortcutRoute::grab;
        case SessionKind::xwayland:
            return ShortcutRoute::xwayland;
        case SessionKind::wayland_client:
            return ShortcutRoute::command;
    }
    return ShortcutRoute::command;
}

std::string_view key_route_name(KeyRoute route) {
    switch (route) {
        case KeyRoute::xtest:
            return "xtest";
        case KeyRoute::virtual_keyboard:
            return "virtual-keyboard";
        case KeyRoute::remote_desktop:
            return "remote-desktop";
        case KeyRoute::none:
            return "none";
    }
    return "none";
}

}  // namespace gyrolune::platform
