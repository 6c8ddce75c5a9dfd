#include "shell/summon_shortcut.h"

#include "app/state.h"
#include "log/log.h"
#include "shortcut/parse_shortcut.h"

namespace gyrolune::shell {

void on_summon_shortcut(app::AppHandle& app, const OverlayToggle& toggle_overlay,
                        const platform::Accelerator&, platform::KeyState state,
                        unsigned long event_time) {
    if (state == platform::KeyState::pressed) toggle_overlay(app, event_time);
}

void register_summon_shortcut(app::AppHandle& app, const std::string& shortcut) {
    Result<platform::Accelerator> accelerator = shortcut::parse_shortcut(shortcut);
    if (!accelerator.ok()) {
        gesture::log_line("summon shortcut not registered: " + accelerator.error());
        return;
    }
    const Status registered = app.platform.shortcut().register_shortcut(accelerator.value());
    app.state.shortcut_registration.set(registered.ok());
    if (!registered.ok()) {
        gesture::log_line("summon shortcut " + shortcut + " not registered: " + registered.error() +
                          " (another program holds it; change it in 设置 → 启动)");
    }
}

}  // namespace gyrolune::shell
