#include "surfaces/commands.h"

#include "surfaces/dial_exit.h"
#include "surfaces/summon.h"
#include "surfaces/surfaces.h"

namespace gyrolune::surfaces {

void register_commands(app::CommandTable& table, const app::Services& services) {
    table.add_sync(
        "show_surface",
        [&services](const app::CommandContext& ctx,
                    const std::string& surface) -> app::CommandResult {
            Status shown = show_named_surface(ctx.app, services, surface);
            if (!shown.ok()) return fail(shown.error());
            return app::null_reply();
        },
        app::text_arg("surface"));

    table.add_sync("hide_surface",
                   [&services](const app::CommandContext& ctx) -> app::CommandResult {
                       if (ctx.window == platform::kMainWindow) {
                           dismiss_overlay_from_page(ctx.app, services);
                       } else {
                           hide_window(ctx.app, services, ctx.window);
                       }
                       return app::null_reply();
                   });

    // The overlay's page begins the dial's exit; its hide_surface follows.
    table.add_sync("dial_closing", [](const app::CommandContext& ctx) -> app::CommandResult {
        if (ctx.window == platform::kMainWindow) dial_closing(ctx.app);
        return app::null_reply();
    });

    // Answered once the calling window knows where the pointer is as well as it will (in a
    // Wayland session, once it has seen the pointer).
    table.add_later("summon_pos", [](const app::CommandContext& ctx, app::LaterReply reply) {
        app::AppHandle& app = ctx.app;
        std::string window = ctx.window;
        app.host().when_pointer_known(window, [&app, window, reply] {
            reply(serialize_summon_point(summon_pos(app.host(), window, app.state.summon_anchor)));
        });
    });

    table.add_sync("active_dial", [](const app::CommandContext& ctx) -> app::CommandResult {
        return active_dial(ctx.app.state.settings, ctx.app.state.dial_context);
    });
}

}  // namespace gyrolune::surfaces
