// The commands the shell answers itself.
#include "log/log.h"
#include "settings/defaults.h"
#include "settings/write.h"
#include "shell/commands.h"
#include "util/semver.h"

namespace gyrolune::shell {

void register_shell_commands(app::CommandTable& table) {
    // There is no system glass material on this platform: the page paints its surfaces opaque.
    table.add_sync("glass_support",
                   [](const app::CommandContext&) { return app::bool_reply(false); });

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
