// Unpacks the program out of an update archive: a gzip-compressed tar holding exactly one regular
// file. libarchive only reads; the file is written here, so no entry can make it write anywhere
// else (its secure-extract flags would still follow a symbolic-link entry).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.h"

namespace gyrolune::updates {

inline constexpr std::uint64_t kUnpackedMaxBytes = 512ull * 1024 * 1024;

// Reads `archive` to its end and writes its one entry, which must be a regular file called `name`
// (a leading "./" allowed), to `destination`, a path that must not exist yet; the file gets mode
// 0755 whatever the archive says. Refused, with the reason and nothing left at `destination`: any
// other entry type (links, folders, devices), a hard link, an absolute path or one with "..",
// another name, a second entry, more than `max_bytes` of content, a file that is not an ELF program
// for this machine, and a stream that is not gzip + tar or is cut short.
Status unpack_program(std::string_view archive, std::string_view name,
                      const std::string& destination, std::uint64_t max_bytes = kUnpackedMaxBytes);

// Whether `head` (the first bytes of a file) starts an ELF executable for the machine and the word
// size this program was built for.
bool is_native_elf(std::string_view head);

}  // namespace gyrolune::updates
