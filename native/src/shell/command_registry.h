// The one list of the application's commands. Every command group is registered by its own
// function, and register_every_command (command_registry.cpp) calls each of them: the process and
// every test rig build their table through it, so a command added there is in every table. Adding a
// command group is one line there and one name per command in the registry test's list.
#pragma once

#include "app/commands_table.h"
#include "app/services.h"
#include "glass/native_glass.h"
#include "shell/permissions.h"
#include "shell/update_commands.h"

namespace gyrolune::shell {

// What the command groups reach besides the application handle. The handlers keep its address:
// it must outlive the table.
struct CommandServices {
    app::Services surfaces;  // system services, desktop session, native glass
    AccessServices access;   // permissions and the login item
    UpdateServices updates;  // none: a build that can check but never reach a server
    // The windows' native glass, which set_glass hands its lists to; none: every list is dropped.
    glass::NativeGlass* glass = nullptr;
};

// Adds every command of the application to `table`.
void register_every_command(app::CommandTable& table, const CommandServices& services);

// A table holding every command of the application.
app::CommandTable build_command_table(const CommandServices& services);

}  // namespace gyrolune::shell
