#include "surfaces/launch_hud.h"

#include "app/state.h"
#include "log/log.h"
#include "surfaces/monitors.h"

namespace gyrolune::surfaces {

bool show_launch_hud(app::AppHandle& app, const app::Services& services, std::string_view window) {
    if (window != platform::kMainWindow) return false;
    bool launch_hud = false;
    bool tutorial_completed = false;
    {
        auto settings = app.state.settings.lock();
        launch_hud = settings->launchHud;
        tutorial_completed = settings->tutorialCompleted;
    }
    // A start made to open the dial (gyrolune --toggle-dial) opens the dial, not the notice.
    if (app.state.overlay_page_ready.get().dial_waiting) return false;
    {
        // Both held at once, in this order, so the check and the marking are one step.
        auto shown = app.state.launch_hud_shown.lock();
        auto mode = app.state.overlay_state.lock();
        if (!launch_hud || !tutorial_completed || *shown || *mode != app::kOverlayNothing)
            return false;
        *shown = true;
        *mode = app::kOverlayInkOrNotice;
    }
    gesture::log_line(kLaunchHudLine);

    platform::Host& host = app.host();
    if (services.clear_glass) {
        host.run_on_main(
            [clear = services.clear_glass, label = std::string(window)] { clear(label); });
    }
    if (auto monitor = cursor_monitor(host, window)) fit_window_to(host, window, *monitor);
    (void)host.set_focusable(window, false);
    (void)host.set_click_through(window, true);
    (void)host.show(window);
    return true;
}

void register_launch_hud_command(app::CommandTable& table, const app::Services& services) {
    table.add_sync("show_launch_hud",
                   [&services](const app::CommandContext& ctx) -> app::CommandResult {
                       return app::bool_reply(show_launch_hud(ctx.app, services, ctx.window));
                   });
}

}  // namespace gyrolune::surfaces
