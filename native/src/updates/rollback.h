// The first start of an updated program: confirmed by the new image, or rolled back by the guard.
//
// Before the swap the staging folder gets the start marker "unconfirmed": the program's path, the
// version running now and the version coming in. The new image removes it once its setup has
// finished (confirm_start). The guard of that start, the previous program in its guard mode, claims
// a marker still there when the new image has ended or has not confirmed in time, by renaming it to
// "rolling-back", so a late confirmation and a rollback never both happen; it then puts the kept
// program back and leaves a notice beside it that the program's next start takes and tells, once.
// Nothing here runs again for the same update: a confirmed start leaves no marker, a claimed one is
// gone with its folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace gyrolune::updates {

inline constexpr std::string_view kStartMarkerName = "unconfirmed";
inline constexpr std::string_view kClaimedMarkerName = "rolling-back";

struct StartMarker {
    std::string program;          // the installed program's path
    std::string running_version;  // the version that installs the update
    std::string new_version;      // the version coming in
    bool operator==(const StartMarker&) const = default;
};

// Writes the start marker into the staging `folder` (durably: the guard may read it after a crash).
// Refused for values with a line feed.
Status write_start_marker(const std::string& folder, const StartMarker& marker);

// Whether `folder` still holds an unclaimed start marker.
bool start_unconfirmed(const std::string& folder);

// Claims the marker of `folder` for a rollback and answers what it says. Fails when it is gone
// (the start was confirmed, or the folder removed) or unreadable.
Result<StartMarker> claim_rollback(const std::string& folder);

// After claim_rollback: renames the kept program of `folder` over marker.program (which must lie
// beside the folder), writes the notice for the next start with `reason` and removes the folder.
Status put_previous_back(const std::string& folder, const StartMarker& marker,
                         std::string_view reason);

// The new image's confirmation: for every staging folder beside `program_path`, removes its
// marker and then the folder; a folder whose marker a guard has claimed is left to that guard.
void confirm_start(const std::string& program_path);

// What the next start tells after a rollback: the version that did not start and why.
struct RollbackNotice {
    std::string version;
    std::string reason;
    bool operator==(const RollbackNotice&) const = default;
};

// The notice beside `program_path` (the file "." + its name + ".rolled-back"), removed as it is
// taken; nothing when there is none, or when it cannot be removed (it is told only once).
std::optional<RollbackNotice> take_rollback_notice(const std::string& program_path);

}  // namespace gyrolune::updates
