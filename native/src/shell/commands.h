// The commands the shell answers itself.
#pragma once

#include "app/commands_table.h"
#include "shell/command_registry.h"

namespace gyrolune::shell {

// glass_support, set_glass, log_frontend, app_version, default_dial and get_settings. The handlers
// keep the address of `services`.
void register_shell_commands(app::CommandTable& table, const CommandServices& services);

}  // namespace gyrolune::shell
