// The page commands of the actions: run_action and list_actions.
#pragma once

#include <string>
#include <vector>

#include "actions/catalog.h"
#include "app/commands_table.h"
#include "surfaces/services.h"

namespace gyrolune::actions {

// `services` must outlive the table.
void register_commands(app::CommandTable& table, const surfaces::Services& services);

// The compact array of catalogue entries, each {"id","label","group"}.
std::string serialize_action_catalog(const std::vector<ActionInfo>& catalog);

}  // namespace gyrolune::actions
