// Members of a settings file that this program does not know. The reader passes over them (a
// newer version may have written them) and the writer cannot put them back, so the settings store
// keeps such a file aside before it replaces it.
#pragma once

#include <string_view>

#include "settings/records.h"

namespace gyrolune::settings {

// Whether writing `read` (the value deserialize gave for `file_text`) would drop a member that
// `file_text` holds: an unknown top-level key, or an unknown key of a dial item, an application's
// dial or a recorded gesture, at any depth. False for a text that is no JSON.
bool write_drops_members(std::string_view file_text, const Settings& read);

}  // namespace gyrolune::settings
