#include "settings_store/shortcut_pause.h"

#include "app/shortcut_pause.h"

namespace gyrolune::settings_store {

void register_shortcut_pause_command(app::CommandTable& table) {
    table.add_sync(
        "pause_shortcut",
        [](const app::CommandContext& ctx, bool paused) -> app::CommandResult {
            if (paused)
                app::pause_summon_shortcut(ctx.app);
            else
                app::resume_summon_shortcut(ctx.app);
            return app::null_reply();
        },
        app::bool_arg("paused"));
}

}  // namespace gyrolune::settings_store
