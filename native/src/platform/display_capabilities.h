// What the display can do for the windows: one record, probed once by the platform layer and
// probed again when the desktop changes, that everything deciding how a window is made and
// painted reads (see window_plan.h).
#pragma once

#include <optional>

#include "platform/session_offer.h"

namespace gyrolune::platform {

struct DisplayCapabilities {
    // A compositing manager draws the windows: their alpha channel shows the desktop through.
    bool composited = false;
    // The server takes images from shared memory (MIT-SHM): a local display.
    bool shared_memory = false;
    // The screen has a 32-bit visual with an alpha channel.
    bool argb_visual = false;
    // KWin's blur effect announces itself on the root window.
    bool blur_announced = false;
    // KWin's own answer on the session bus whether its blur effect is loaded; none while KWin is
    // not on the bus or does not answer.
    std::optional<bool> blur_loaded;
    // The desktop is a Wayland compositor, whether GyroLune is its client or an X11 client
    // through XWayland: the pointer's place is known only over GyroLune's own windows.
    bool wayland_session = false;
    // GyroLune is the compositor's Wayland client and it offers layer-shell surfaces: the overlay
    // is laid over every window on its overlay layer. Never true of an X11 display.
    bool layer_shell = false;
    // The session's record: its kind, the compositor's protocols and the portals' answers; the
    // two fields above are read from it.
    SessionOffer session;

    // The desktop blurs behind windows now: compositing runs, KWin's blur announces itself and
    // KWin, where it answers, says it is loaded (an announcement may outlive the effect).
    bool blur_behind() const { return composited && blur_announced && blur_loaded != false; }

    bool operator==(const DisplayCapabilities&) const = default;
};

}  // namespace gyrolune::platform
