#include "app/summon_shortcut.h"

#include "app/log.h"

namespace gyrolune::app {

void on_summon_shortcut(AppHandle& app, const OverlayToggle& toggle_overlay,
                        const platform::Accelerator&, platform::KeyState state,
                        unsigned long event_time) {
    if (state != platform::KeyState::pressed) return;
    if (!toggle_overlay) {
        gesture::log_line("summon shortcut pressed: the overlay is not part of this build");
        return;
    }
    toggle_overlay(app, event_time);
}

}  // namespace gyrolune::app
