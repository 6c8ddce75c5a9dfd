// The handler of the global-shortcut service: a press of the summon shortcut toggles the overlay.
#pragma once

#include <functional>
#include <string>

#include "app/handle.h"
#include "platform/global_shortcut.h"

namespace gyrolune::shell {

using OverlayToggle = std::function<void(app::AppHandle&, unsigned long event_time)>;

// Calls `toggle_overlay` on a key press and does nothing on the release, so holding the shortcut
// down and letting go toggles once. Runs on the main thread, where the service delivers its events.
void on_summon_shortcut(app::AppHandle& app, const OverlayToggle& toggle_overlay,
                        const platform::Accelerator& accelerator, platform::KeyState state,
                        unsigned long event_time);

// Setup's registration of the stored summon shortcut: sets the registration flag from the outcome.
// A text that does not parse leaves the flag false; a refused registration (another program holds
// the combination) is logged with the service's reason and where the shortcut is changed.
void register_summon_shortcut(app::AppHandle& app, const std::string& shortcut);

// The service's word that the desktop changed the registration later (refused it, or left): the
// flag follows whether the stored shortcut is registered now (outside a recording's pause).
void on_summon_route_changed(app::AppHandle& app);

}  // namespace gyrolune::shell
