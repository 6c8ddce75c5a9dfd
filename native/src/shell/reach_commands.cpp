#include "shell/reach_commands.h"

#include "log/log.h"
#include "platform/host.h"
#include "surfaces/surfaces.h"

namespace gyrolune::shell {

std::string write_tray_reach(const app::TrayReach& reach) {
    const auto flag = [](bool v) { return v ? "true" : "false"; };
    return std::string("{\"tray\":") + flag(reach.tray) + ",\"notified\":" + flag(reach.notified) +
           "}";
}

void summon_when_overlay_ready(app::AppHandle& app, const OverlayToggle& toggle_overlay) {
    {
        auto readiness = app.state.overlay_page_ready.lock();
        if (!readiness->ready) {
            readiness->dial_waiting = true;
            gesture::log_line("toggle-dial: waits for the overlay's page");
            return;
        }
    }
    toggle_overlay(app, 0);
}

void register_reach_commands(app::CommandTable& table, const app::Services& services) {
    table.add_sync("tray_status", [](const app::CommandContext& ctx) -> app::CommandResult {
        return write_tray_reach(ctx.app.state.tray_presence.get());
    });

    // Answered first: the end comes from the main loop's next turn, as a menu click's would.
    table.add_sync("quit_app", [](const app::CommandContext& ctx) {
        app::AppHandle& app = ctx.app;
        gesture::log_line("quit from the " + ctx.window + " window");
        app.host().run_on_main([&app] { app.host().exit(0); });
        return app::null_reply();
    });

    table.add_sync("page_ready", [&services](const app::CommandContext& ctx) {
        if (ctx.window != platform::kMainWindow) return app::null_reply();
        bool waiting = false;
        {
            auto readiness = ctx.app.state.overlay_page_ready.lock();
            readiness->ready = true;
            waiting = std::exchange(readiness->dial_waiting, false);
        }
        if (waiting) {
            gesture::log_line("toggle-dial: the overlay's page is ready");
            surfaces::toggle_overlay(ctx.app, services, 0);
        }
        return app::null_reply();
    });
}

}  // namespace gyrolune::shell
