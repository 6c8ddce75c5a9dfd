// Running an action id: opening things, key combinations for the application that was in front,
// Shortcuts runs, sound, brightness, locking and screenshots, and the program's own surfaces.
// Every run answers an outcome text ("ok", "dial", "settings", "volume 0.500", "muted true",
// "brightness", "keys command+c", "shortcut started", "screenshot started") or the error text the
// user sees. Runs on the main thread; work that must wait for another application goes to a
// short-lived worker that reports only to the app log.
#pragma once

#include <string>
#include <string_view>

#include "actions/action_id.h"
#include "actions/custom_action.h"
#include "app/handle.h"
#include "app/services.h"
#include "util/result.h"

namespace gyrolune::runner {

using Outcome = Result<std::string>;

// execute_action, then the focus rule: a successful run of anything but "dial.open" and the "sys.",
// "keys:" and "shortcuts:" kinds moved the focus to another application, so dismissing the dial
// afterwards activates nothing (DialFocusTaken).
Outcome run_action(app::AppHandle& app, const app::Services& services, std::string_view id);

// The effect of one id, without the focus rule.
Outcome execute_action(app::AppHandle& app, const app::Services& services, std::string_view id);

// The four parameterised forms.
Outcome run_custom_action(app::AppHandle& app, const app::Services& services,
                          const custom_action::CustomAction& action);

// Whether the path's file-system metadata can be read (it exists and is reachable).
bool path_is_reachable(const std::string& path);

}  // namespace gyrolune::runner
