// The commands around reaching GyroLune on a desktop that may have no tray, and the overlay page
// telling the core it is ready for a summon:
//
//   tray_status  → {"tray","notified"}: whether a tray shows the menu-bar item, and whether, with
//                  none, a desktop notification told the user how to reach GyroLune
//   quit_app     → null; then the program ends with 0, as the menus' "退出" does (the settings
//                  window offers it while there is no tray)
//   page_ready   → null; the calling window's page listens to the core's events from now on. For
//                  the overlay (`main`) a summon held until then runs now.
#pragma once

#include <string>

#include "app/commands_table.h"
#include "app/handle.h"
#include "app/services.h"
#include "app/state.h"
#include "shell/summon_shortcut.h"

namespace gyrolune::shell {

// The compact JSON form of tray_status.
std::string write_tray_reach(const app::TrayReach& reach);

// A summon from the command line (--toggle-dial): runs `toggle_overlay` at once while the
// overlay's page listens, and otherwise holds it until the page says it is ready (a first start
// loads the page after the request arrived; a summon before the page listens would open nothing).
void summon_when_overlay_ready(app::AppHandle& app, const OverlayToggle& toggle_overlay);

// The three commands; the toggle of page_ready is the summon shortcut's, with `services`, which
// must outlive the table.
void register_reach_commands(app::CommandTable& table, const app::Services& services);

}  // namespace gyrolune::shell
