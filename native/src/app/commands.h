// The whole command table of the application: every subsystem's commands, added by the subsystem's
// own registration function. A subsystem that is not built yet adds nothing, so its commands are
// answered "Command {name} not found" rather than by a stand-in.
#pragma once

#include "app/commands_table.h"
#include "app/update_commands.h"

namespace gyrolune::app {

// Commands answered by the shell itself: glass_support, log_frontend, app_version, default_dial
// and get_settings.
void register_shell_commands(CommandTable& table);

// Every command of the application; the update commands run on `updates` (none: a build that can
// check but never reach a server).
CommandTable build_command_table(const UpdateServices& updates = {});

}  // namespace gyrolune::app
