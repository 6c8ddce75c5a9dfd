// The command the settings window's recorder calls around a recording:
//   pause_shortcut {paused: boolean} → null
// (see app/shortcut_pause.h for what letting go and taking back do).
#pragma once

#include "app/commands_table.h"

namespace gyrolune::settings_store {

// Adds pause_shortcut to the table.
void register_shortcut_pause_command(app::CommandTable& table);

}  // namespace gyrolune::settings_store
