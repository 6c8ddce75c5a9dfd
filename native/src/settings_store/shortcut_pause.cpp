#include "settings_store/shortcut_pause.h"

#include <string>

#include "log/log.h"
#include "shortcut/parse_shortcut.h"

namespace gyrolune::settings_store {

void pause_summon_shortcut(app::AppHandle& app) {
    if (app.state.shortcut_paused.get() || !app.state.shortcut_registration.get()) return;
    const Result<platform::Accelerator> accelerator =
        shortcut::parse_shortcut(app.state.settings.get().shortcut);
    if (!accelerator.ok()) return;
    if (!app.platform.shortcut().unregister_shortcut(*accelerator).ok()) return;
    app.state.shortcut_paused.set(true);
}

void resume_summon_shortcut(app::AppHandle& app) {
    if (!app.state.shortcut_paused.exchange(false)) return;
    const Result<platform::Accelerator> accelerator =
        shortcut::parse_shortcut(app.state.settings.get().shortcut);
    std::string refusal;
    if (!accelerator.ok()) {
        refusal = accelerator.error();
    } else if (Status taken = app.platform.shortcut().register_shortcut(*accelerator);
               !taken.ok()) {
        refusal = taken.error();
    } else {
        return;
    }
    app.state.shortcut_registration.set(false);
    gesture::log_line("shortcut resume FAILED: " + refusal);
}

void register_shortcut_pause_command(app::CommandTable& table) {
    table.add_sync(
        "pause_shortcut",
        [](const app::CommandContext& ctx, bool paused) -> app::CommandResult {
            if (paused)
                pause_summon_shortcut(ctx.app);
            else
                resume_summon_shortcut(ctx.app);
            return app::null_reply();
        },
        app::bool_arg("paused"));
}

}  // namespace gyrolune::settings_store
