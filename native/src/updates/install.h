// Replacing the installed program with the one of a verified update archive.
//
// The new program is unpacked into a fresh 0700 folder beside the installed one
// (".gyrolune-update-XXXXXX"), the installed file is kept there under a hard link ("previous"), and
// one rename puts the new one in its place, whatever the installed file is called: the archive's
// one entry is always the release name "gyrolune". The kept program goes back with one rename when
// the new one cannot be started; the new program's confirmed start removes the folder (rollback.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "updates/unpack.h"
#include "util/result.h"

namespace gyrolune::updates {

inline constexpr std::string_view kStagingPrefix = ".gyrolune-update-";
inline constexpr std::string_view kKeptName = "previous";
// The name of the program in every update archive.
inline constexpr std::string_view kReleaseEntry = "gyrolune";

// Why the program at `program_path` cannot replace itself, or success: run from a build folder (a
// CMakeCache.txt beside it), installed under a prefix the package manager owns, or in a folder this
// user cannot write. Updates never ask for administrator rights.
Status check_install_target(const std::string& program_path);

struct StagedUpdate {
    std::string program;   // the installed program's path
    std::string folder;    // the staging folder beside it
    std::string incoming;  // the unpacked new program inside the folder, named kReleaseEntry
    std::string kept;      // the previous program inside the folder, once swapped in
};

// Unpacks the kReleaseEntry of `archive` into a new staging folder beside `program_path`. On
// failure nothing is left.
Result<StagedUpdate> stage_update(const std::string& program_path, std::string_view archive,
                                  std::uint64_t max_unpacked = kUnpackedMaxBytes);

// Keeps the installed program in the staging folder and renames the new one over it. On failure
// the installed program is as it was and the folder is gone.
Status swap_in(StagedUpdate& staged);

// Puts the kept program back in place (after a failed start of the new one) and removes the folder.
Status roll_back(const StagedUpdate& staged);

// Removes the staging folder and whatever is in it.
void discard(const StagedUpdate& staged);

}  // namespace gyrolune::updates
