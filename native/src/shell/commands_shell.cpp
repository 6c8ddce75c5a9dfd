// The commands the shell answers itself.
#include "app/state.h"
#include "glass/region.h"
#include "log/log.h"
#include "settings/defaults.h"
#include "settings/write.h"
#include "shell/commands.h"
#include "util/semver.h"

namespace gyrolune::shell {

void register_shell_commands(app::CommandTable& table, const CommandServices& services) {
    // Whether the platform draws glass beneath the calling page now; without it the page paints
    // its surfaces opaque.
    table.add_sync("glass_support", [](const app::CommandContext& ctx) {
        return app::bool_reply(ctx.app.platform.glass().supported(ctx.window));
    });

    // The complete glass of the calling window, drawn on the main thread. The answer says whether
    // the list was handed over or dropped; the page ignores it.
    table.add_sync(
        "set_glass",
        [&services](const app::CommandContext& ctx,
                    const std::vector<glass::GlassRegion>& regions) {
            if (!services.glass || !ctx.app.platform.glass().supported(ctx.window))
                return app::bool_reply(false);
            // An overlay that shows nothing takes no glass; clearing is never refused.
            if (ctx.window == platform::kMainWindow && !regions.empty() &&
                ctx.app.state.overlay_state.get() == app::kOverlayNothing)
                return app::bool_reply(false);
            ctx.app.host().run_on_main([glass = services.glass, window = ctx.window, regions] {
                glass->sync(window, regions);
            });
            return app::bool_reply(true);
        },
        app::arg<std::vector<glass::GlassRegion>>("regions", glass::read_glass_regions));

    table.add_sync(
        "log_frontend",
        [](const app::CommandContext&, const std::string& message) {
            log::log_frontend(message);
            return app::null_reply();
        },
        app::text_arg("message"));

    // The version of the package information, written as a semantic version.
    table.add_sync("app_version", [](const app::CommandContext& ctx) {
        const auto version = util::parse_semver(ctx.app.manifest.version);
        return app::text_reply(version ? util::to_string(*version) : ctx.app.manifest.version);
    });

    table.add_sync("default_dial", [](const app::CommandContext&) -> app::CommandResult {
        return settings::serialize_dial_items(settings::default_dial_menu());
    });

    table.add_sync("get_settings", [](const app::CommandContext& ctx) -> app::CommandResult {
        const settings::Settings current = ctx.app.state.settings.get();
        return settings::serialize(current);
    });
}

}  // namespace gyrolune::shell
