// An available update as the program keeps it: the offered version and its release notes.
#pragma once

#include <optional>
#include <string>

namespace gyrolune::app {

struct UpdateInfo {
    std::string version;
    std::optional<std::string> notes;  // none when the update manifest has no notes
    bool operator==(const UpdateInfo&) const = default;
};

// {"version":...,"notes":...} in that key order, notes null when absent; compact.
std::string serialize_update_info(const UpdateInfo& info);

}  // namespace gyrolune::app
