#include "surfaces/launch_hud.h"

#include "app/events.h"
#include "app/state.h"
#include "log/log.h"
#include "surfaces/monitors.h"
#include "surfaces/surfaces.h"

namespace gyrolune::surfaces {
namespace {

// The overlay as the launch notice shows it: without glass, over the monitor under the pointer,
// unfocused and click-through.
void show_click_through(app::AppHandle& app, const app::Services& services,
                        std::string_view window) {
    platform::Host& host = app.host();
    if (services.clear_glass) {
        host.run_on_main(
            [clear = services.clear_glass, label = std::string(window)] { clear(label); });
    }
    if (auto monitor = cursor_monitor(host, window)) fit_window_to(host, window, *monitor);
    (void)host.set_focusable(window, false);
    (void)host.set_click_through(window, true);
    (void)host.show(window);
}

}  // namespace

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
    show_click_through(app, services, window);
    return true;
}

bool show_overlay_notice(app::AppHandle& app, const app::Services& services, std::string_view title,
                         std::string_view line) {
    if (!window_exists(app, platform::kMainWindow)) return false;
    {
        auto mode = app.state.overlay_state.lock();
        if (*mode != app::kOverlayNothing) return false;
        *mode = app::kOverlayInkOrNotice;
    }
    gesture::log_line(kNoticeShowingLine);
    // The page hears of it first, so the notice is drawn as the window appears.
    app::emit_overlay_notice(app.host(), title, line);
    show_click_through(app, services, platform::kMainWindow);
    return true;
}

void register_launch_hud_command(app::CommandTable& table, const app::Services& services) {
    table.add_sync("show_launch_hud",
                   [&services](const app::CommandContext& ctx) -> app::CommandResult {
                       return app::bool_reply(show_launch_hud(ctx.app, services, ctx.window));
                   });
}

}  // namespace gyrolune::surfaces
