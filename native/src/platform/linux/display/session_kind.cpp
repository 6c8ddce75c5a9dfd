#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/display/session_kind.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/portal/portal_answers.h"

namespace gyrolune::platform::linux_host {
namespace {

std::mutex published_mu;
std::optional<SessionOffer> published;

bool offers_xtest(GdkDisplay* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(GDK_DISPLAY_XDISPLAY(display), &event, &error, &major, &minor) != 0;
}

}  // namespace

bool wayland_session() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    if (type != nullptr && std::string_view(type) == "wayland") return true;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && *wayland != '\0';
}

SessionOffer read_session(GdkDisplay* display,
                          const std::optional<linux_wayland::CompositorGlobals>& globals) {
    SessionOffer offer;
    if (is_x11(display)) offer.xtest = offers_xtest(display);
    if (is_wayland(display))
        offer.kind = SessionKind::wayland_client;
    else if (wayland_session())
        offer.kind = SessionKind::xwayland;
    if (!offer.wayland()) return offer;
    if (globals) {
        offer.layer_shell = globals->layer_shell;
        offer.virtual_keyboard = globals->virtual_keyboard;
        offer.foreign_toplevels = globals->foreign_toplevels;
        offer.screen_copy = globals->screen_copy;
    }
    const linux_portal::PortalAnswers portals = linux_portal::portal_answers();
    offer.remote_desktop_keys = portals.remote_desktop_keys;
    offer.global_shortcuts = portals.global_shortcuts;
    return offer;
}

SessionOffer current_session() {
    {
        std::lock_guard lock(published_mu);
        if (published) return *published;
    }
    const std::optional<linux_wayland::CompositorGlobals> globals =
        wayland_session() ? linux_wayland::read_compositor_globals() : std::nullopt;
    return read_session(gdk_display_get_default(), globals);
}

void publish_session(const std::optional<SessionOffer>& offer) {
    std::lock_guard lock(published_mu);
    published = offer;
}

}  // namespace gyrolune::platform::linux_host
