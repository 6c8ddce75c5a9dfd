// The commands the shell answers itself.
#include "app/commands.h"
#include "app/log.h"
#include "app/semver.h"
#include "settings/defaults.h"
#include "settings/write.h"

namespace gyrolune::app {

void register_shell_commands(CommandTable& table) {
    // There is no system glass material on this platform: the page paints its surfaces opaque.
    table.add_sync("glass_support", [](const CommandContext&) { return bool_reply(false); });

    table.add_sync(
        "log_frontend",
        [](const CommandContext&, const std::string& message) {
            log_frontend(message);
            return null_reply();
        },
        text_arg("message"));

    // The version of the package information, written as a semantic version.
    table.add_sync("app_version", [](const CommandContext& ctx) {
        const auto version = parse_semver(ctx.app.manifest.version);
        return text_reply(version ? to_string(*version) : ctx.app.manifest.version);
    });

    table.add_sync("default_dial", [](const CommandContext&) -> CommandResult {
        return settings::serialize_dial_items(settings::default_dial_menu());
    });

    table.add_sync("get_settings", [](const CommandContext& ctx) -> CommandResult {
        const settings::Settings current = ctx.app.state.settings.get();
        return settings::serialize(current);
    });
}

}  // namespace gyrolune::app
