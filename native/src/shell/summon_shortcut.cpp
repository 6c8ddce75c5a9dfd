#include "shell/summon_shortcut.h"

#include "log/log.h"

namespace gyrolune::shell {

void on_summon_shortcut(app::AppHandle& app, const OverlayToggle& toggle_overlay,
                        const platform::Accelerator&, platform::KeyState state,
                        unsigned long event_time) {
    if (state != platform::KeyState::pressed) return;
    if (!toggle_overlay) {
        gesture::log_line("summon shortcut pressed: the overlay is not part of this build");
        return;
    }
    toggle_overlay(app, event_time);
}

}  // namespace gyrolune::shell
