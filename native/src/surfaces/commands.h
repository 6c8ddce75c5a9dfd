// The page commands of the surfaces: show_surface, hide_surface, dial_closing, summon_pos and
// active_dial.
#pragma once

#include "app/commands_table.h"
#include "app/services.h"

namespace gyrolune::surfaces {

// `services` must outlive the table.
void register_commands(app::CommandTable& table, const app::Services& services);

}  // namespace gyrolune::surfaces
