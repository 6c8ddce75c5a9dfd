// The commands of the permission rows and the login row.
#include <cstdio>
#include <cstdlib>

#include "app/log.h"
#include "app/login_item.h"
#include "app/permissions.h"

namespace gyrolune::app {
namespace {

[[noreturn]] void missing(const char* what) {
    std::fprintf(stderr, "GyroLune: %s used before process start set it up\n", what);
    std::abort();
}

platform::Permissions& permissions_of(const AccessServices& services) {
    if (services.permissions == nullptr) missing("the permissions service was");
    return *services.permissions;
}

login_item::LoginItemPlace place_of(const CommandContext& ctx, const AccessServices& services) {
    if (services.login_item == nullptr) missing("the login item's program location was");
    return {ctx.app.manifest.bundle_id, ctx.app.manifest.product_name, services.login_item};
}

}  // namespace

void register_permission_commands(CommandTable& table, const AccessServices& services) {
    const AccessServices* s = &services;

    table.add_sync("permission_status", [s](const CommandContext& ctx) -> CommandResult {
        return write_permission_status(permission_status(ctx.app, permissions_of(*s)));
    });

    table.add_sync(
        "open_permission_settings",
        [s](const CommandContext&, const std::string& kind) -> CommandResult {
            const Status opened = open_permission_settings(permissions_of(*s), kind);
            if (!opened.ok()) return fail(opened.error());
            return null_reply();
        },
        text_arg("kind"));

    table.add_sync("login_item_state", [s](const CommandContext& ctx) -> CommandResult {
        return text_reply(login_item::state_text(login_item::imp::state(place_of(ctx, *s))));
    });

    table.add_sync(
        "set_login_item",
        [s](const CommandContext& ctx, bool enabled) -> CommandResult {
            const Result<login_item::LoginItemState> outcome =
                login_item::imp::set(place_of(ctx, *s), enabled);
            gesture::log_line(login_item::set_log_line(enabled, outcome));
            if (!outcome.ok()) return fail(outcome.error());
            return text_reply(login_item::state_text(outcome.value()));
        },
        bool_arg("enabled"));
}

}  // namespace gyrolune::app
