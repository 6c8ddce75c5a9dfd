#include "app/shortcut_pause.h"

#include <string>

#include "log/log.h"
#include "shortcut/parse_shortcut.h"

namespace gyrolune::app {

void pause_summon_shortcut(AppHandle& app) {
    if (app.state.shortcut_paused.get() || !app.state.shortcut_registration.get()) return;
    const Result<platform::Accelerator> accelerator =
        shortcut::parse_shortcut(app.state.settings.get().shortcut);
    if (!accelerator.ok()) return;
    if (!app.platform.shortcut().unregister_shortcut(*accelerator).ok()) return;
    app.state.shortcut_paused.set(true);
}

void resume_summon_shortcut(AppHandle& app) {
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

}  // namespace gyrolune::app
