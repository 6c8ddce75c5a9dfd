// The page commands of the actions: run_action and list_actions.
#pragma once

#include <string>
#include <vector>

#include "actions/catalog.h"
#include "app/commands_table.h"
#include "app/services.h"

namespace gyrolune::runner {

// `services` must outlive the table.
void register_commands(app::CommandTable& table, const app::Services& services);

// The compact array of catalogue entries, each {"id","label","group"}.
std::string serialize_action_catalog(const std::vector<actions::ActionInfo>& catalog);

}  // namespace gyrolune::runner
