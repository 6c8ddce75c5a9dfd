// The page commands the action editors of the settings window call: app_identity (which
// application a per-app dial is for), list_shortcuts (the user's shortcuts) and pick_path (the file
// chooser of an "open:" action).
#pragma once

#include <optional>
#include <string>

#include "app/commands_table.h"
#include "app/services.h"
#include "system/installed_apps.h"
#include "util/result.h"

namespace gyrolune::runner {

// `services` must outlive the table.
void register_editor_commands(app::CommandTable& table, const app::Services& services);

// {"bundleId","name"}, compact.
std::string serialize_app_identity(const system::AppIdentity& identity);

// The reply of pick_path for what the chooser answered: the path as a JSON text, null when nothing
// was chosen, or an error text; a path that is not valid UTF-8 is refused, never stored changed.
app::CommandResult picked_path_reply(const Result<std::optional<std::string>>& picked);

}  // namespace gyrolune::runner
