#include "shell/summon_shortcut.h"

namespace gyrolune::shell {

void on_summon_shortcut(app::AppHandle& app, const OverlayToggle& toggle_overlay,
                        const platform::Accelerator&, platform::KeyState state,
                        unsigned long event_time) {
    if (state == platform::KeyState::pressed) toggle_overlay(app, event_time);
}

}  // namespace gyrolune::shell
