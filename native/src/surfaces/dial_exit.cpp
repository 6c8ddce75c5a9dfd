#include "surfaces/dial_exit.h"

#include "log/log.h"
#include "surfaces/surfaces.h"

namespace gyrolune::surfaces {

void dial_closing(app::AppHandle& app) {
    {
        auto record = app.state.overlay_state.lock();
        if (overlay_mode(*record) != app::kOverlayDial) return;
        *record = app::kOverlayDial | kDialClosing;
    }
    gesture::log_line("dial: closing");
}

void dial_shown(app::AppHandle& app) {
    auto record = app.state.overlay_state.lock();
    const bool closing =
        (*record & kDialClosing) != 0 && overlay_mode(*record) == app::kOverlayDial;
    *record = app::kOverlayDial | (closing ? kDialReopened : 0);
}

bool dial_is_closing(app::AppState& state) {
    const std::uint8_t record = state.overlay_state.get();
    return overlay_mode(record) == app::kOverlayDial && (record & kDialClosing) != 0 &&
           (record & kDialReopened) == 0;
}

void dismiss_overlay_from_page(app::AppHandle& app, const app::Services& services) {
    bool reopened = false;
    {
        auto record = app.state.overlay_state.lock();
        reopened = (*record & kDialReopened) != 0;
        // Whichever way it goes, that exit is over.
        *record = overlay_mode(*record);
    }
    if (reopened) {
        // Its "surface-opened" may still be on its way to the page.
        gesture::log_line("summon: a dial opened while the last one closed; it stays");
        return;
    }
    dismiss_overlay(app, services);
}

}  // namespace gyrolune::surfaces
