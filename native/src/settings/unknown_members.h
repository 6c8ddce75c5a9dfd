// Members of a settings file that this program does not know. The reader passes over them (a
// newer version may have written them); a save puts them back where nothing of ours touched them,
// and the settings store keeps a file aside before it replaces it when some are lost all the same.
#pragma once

#include <string>
#include <string_view>

#include "settings/records.h"

namespace gyrolune::settings {

// Whether `written_text` (a settings text about to replace `file_text`) lacks a member that
// `file_text` holds: an unknown top-level key, or an unknown key of a dial item, an application's
// dial or a recorded gesture, at any depth. False when either text is no JSON.
bool drops_members(std::string_view file_text, std::string_view written_text);

// The pretty text of `next`, to replace the settings file `file_text`, with the members of that
// file this version does not know put back: every unknown top-level member (after the known ones,
// in the file's order), and the unknown members inside a known top-level member that `next` leaves
// as the file had it. Inside a member that `next` changed they are dropped: an edit of ours made
// them meaningless. Exactly serialize_pretty(next) when nothing is put back, or when `file_text`
// is no settings file.
std::string serialize_pretty_keeping(const Settings& next, std::string_view file_text);

}  // namespace gyrolune::settings
