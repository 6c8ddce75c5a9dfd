// The commands of the permission rows and the login row.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "log/log.h"
#include "shell/login_item.h"
#include "shell/permissions.h"

namespace gyrolune::shell {
namespace {

[[noreturn]] void missing(const char* what) {
    std::fprintf(stderr, "GyroLune: %s used before process start set it up\n", what);
    std::abort();
}

platform::Permissions& permissions_of(const AccessServices& services) {
    if (services.permissions == nullptr) missing("the permissions service was");
    return *services.permissions;
}

login_item::LoginItemPlace place_of(const app::CommandContext& ctx,
                                    const AccessServices& services) {
    if (services.login_item == nullptr) missing("the login item's program location was");
    return {ctx.app.manifest.bundle_id, ctx.app.manifest.product_name, services.login_item};
}

}  // namespace

void register_permission_commands(app::CommandTable& table, const AccessServices& services) {
    const AccessServices* s = &services;

    table.add_sync("permission_status", [s](const app::CommandContext& ctx) -> app::CommandResult {
        return write_permission_status(permission_status(ctx.app, permissions_of(*s)));
    });

    table.add_sync("session_facts", [s](const app::CommandContext& ctx) -> app::CommandResult {
        return session_facts_json(ctx.app, permissions_of(*s));
    });

    table.add_sync(
        "open_permission_settings",
        [s](const app::CommandContext&, const std::string& kind) -> app::CommandResult {
            const Status opened = open_permission_settings(permissions_of(*s), kind);
            if (!opened.ok()) return fail(opened.error());
            return app::null_reply();
        },
        app::text_arg("kind"));

    // Where the permission pane says the app log is: the file log_line writes, wherever
    // XDG_STATE_HOME puts it; null when there is no log file.
    table.add_sync("log_path", [](const app::CommandContext&) -> app::CommandResult {
        const std::optional<std::string> path = gesture::log_path();
        return path ? app::text_reply(*path) : app::null_reply();
    });

    table.add_sync("login_item_state", [s](const app::CommandContext& ctx) -> app::CommandResult {
        return app::text_reply(login_item::state_text(login_item::imp::state(place_of(ctx, *s))));
    });

    table.add_sync(
        "set_login_item",
        [s](const app::CommandContext& ctx, bool enabled) -> app::CommandResult {
            const Result<login_item::LoginItemState> outcome =
                login_item::imp::set(place_of(ctx, *s), enabled);
            gesture::log_line(login_item::set_log_line(enabled, outcome));
            if (!outcome.ok()) return fail(outcome.error());
            return app::text_reply(login_item::state_text(outcome.value()));
        },
        app::bool_arg("enabled"));
}

}  // namespace gyrolune::shell
