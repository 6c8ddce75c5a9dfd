// Hiding windows, dismissing the overlay and giving the focus back.
#include <optional>
#include <string>

#include "app/events.h"
#include "app/shortcut_pause.h"
#include "app/state.h"
#include "log/log.h"
#include "platform/front_app.h"
#include "surfaces/dial_exit.h"
#include "surfaces/surfaces.h"

namespace gyrolune::surfaces {

using platform::kMainWindow;

void hide_window(app::AppHandle& app, const app::Services& services, std::string_view window) {
    platform::Host& host = app.host();
    const bool main = window == kMainWindow;
    if (main && services.clear_glass) {
        host.run_on_main([clear = services.clear_glass] { clear(kMainWindow); });
    }
    (void)host.set_click_through(window, true);
    (void)host.hide(window);
    if (main) app.state.overlay_state.set(app::kOverlayNothing);
    // A recording in the settings window ends with the window.
    if (window == platform::kSettingsWindow) app::resume_summon_shortcut(app);
    // A hidden pad has no pointer over it: strokes are the listener's again.
    if (window == platform::kTutorialWindow) app.state.pointer_on_tutorial_pad.set(false);
}

void toggle_overlay(app::AppHandle& app, const app::Services& services, unsigned long event_time) {
    if (!window_exists(app, kMainWindow)) return;
    // Every press is seen in the log: one that closes says what it closes; one that opens, the
    // dial's own lines.
    if (!app.host().is_visible(kMainWindow)) {
        (void)show_named_surface(app, services, kDialSurface, event_time);
    } else if (dial_is_closing(app.state)) {
        // The dial on screen is already going away: the press asks for a new one.
        gesture::log_line("summon: the dial was closing; it opens again");
        (void)show_named_surface(app, services, kDialSurface, event_time);
    } else {
        gesture::log_line(std::string("summon: closes the ") +
                          (overlay_mode(app.state) == app::kOverlayDial ? "dial" : "overlay"));
        dismiss_overlay(app, services, event_time);
    }
}

void dismiss_overlay(app::AppHandle& app, const app::Services& services, unsigned long event_time) {
    const std::uint8_t previous = overlay_mode(app.state);
    if (window_exists(app, kMainWindow)) hide_window(app, services, kMainWindow);

    const std::optional<std::string> covered = app.state.surface_history.exchange(std::nullopt);
    if (covered && (*covered == kSettingsSurface || *covered == kTutorialSurface)) {
        app::emit_surface_restoring(app.host(), *covered);
        (void)show_named_surface(app, services, *covered, event_time);
        return;
    }

    if (previous != app::kOverlayDial) return;
    if (app.state.dial_focus_taken.get()) return;
    auto context = app.state.dial_context.lock();
    if (*context) (void)services.front_app().activate(**context);
}

std::optional<std::string> hand_focus_back(app::AppHandle& app, const app::Services& services) {
    if (overlay_mode(app.state) != app::kOverlayDial) return std::nullopt;
    if (window_exists(app, kMainWindow)) hide_window(app, services, kMainWindow);
    std::optional<std::string> target = app.state.dial_context.get();
    if (!target) return std::nullopt;
    if (!services.front_app().activate(*target)) return std::nullopt;
    return target;
}

}  // namespace gyrolune::surfaces
