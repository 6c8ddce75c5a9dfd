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
    platform::GlobalShortcut& service = app.platform.shortcut();
    const Status registered = service.register_shortcut(accelerator.value());
    app.state.shortcut_registration.set(registered.ok());
    if (!registered.ok()) {
        // Only a key grab is refused because another program holds the key.
        const platform::ShortcutRoute route = service.route();
        const bool grabbed =
            route == platform::ShortcutRoute::grab || route == platform::ShortcutRoute::xwayland;
        gesture::log_line("summon shortcut " + shortcut + " not registered: " + registered.error() +
                          (grabbed ? " (another program holds it; change it in 设置 → 启动)" : ""));
    }
}

void on_summon_route_changed(app::AppHandle& app) {
    // A recording's pause ends by registering again, which sets the flag then.
    if (app.state.shortcut_paused.get()) return;
    const Result<platform::Accelerator> accelerator =
        shortcut::parse_shortcut(app.state.settings.get().shortcut);
    app.state.shortcut_registration.set(accelerator.ok() &&
                                        app.platform.shortcut().is_registered(accelerator.value()));
}

}  // namespace gyrolune::shell
