// The commands the shell answers itself.
#pragma once

#include "app/commands_table.h"

namespace gyrolune::shell {

// glass_support, log_frontend, app_version, default_dial and get_settings.
void register_shell_commands(app::CommandTable& table);

}  // namespace gyrolune::shell
