#include "runner/run_commands.h"

#include "json/write.h"
#include "platform/system.h"
#include "runner/run_action.h"
#include "system/installed_apps.h"

namespace gyrolune::runner {

std::string serialize_action_catalog(const std::vector<actions::ActionInfo>& catalog) {
    std::string out;
    json::Writer w(out);
    w.begin_array();
    for (const auto& info : catalog) {
        w.begin_object();
        w.key("id");
        w.string(info.id);
        w.key("label");
        w.string(info.label);
        w.key("group");
        w.string(info.group);
        w.end_object();
    }
    w.end_array();
    return out;
}

void register_commands(app::CommandTable& table, const app::Services& services) {
    table.add_sync(
        "run_action",
        [&services](const app::CommandContext& ctx,
                    const std::string& action) -> app::CommandResult {
            Outcome outcome = run_action(ctx.app, services, action);
            if (!outcome.ok()) return fail(outcome.error());
            return app::text_reply(outcome.value());
        },
        app::text_arg("action"));

    table.add_sync("list_actions", [&services](const app::CommandContext&) -> app::CommandResult {
        std::vector<actions::ActionInfo> installed;
        for (auto& found : system::installed_apps(services.system_services().apps())) {
            installed.push_back(actions::installed_app_info(found.path, std::move(found.name)));
        }
        return serialize_action_catalog(actions::build_action_catalog(std::move(installed)));
    });
}

}  // namespace gyrolune::runner
