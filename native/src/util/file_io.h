// File operations of the settings store, on plain POSIX calls with every result checked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/result.h"

namespace gyrolune::util {

// An errno value as the user reads it, in Chinese with the errno name after it:
// "路径中有一段不是文件夹（ENOTDIR）". Values without a text of their own read "系统错误 N".
std::string os_error_text(int error_number);

// What reading a file found.
struct FileRead {
    // not_file: something other than a regular file is there (a folder, a device, a pipe).
    enum class Outcome { missing, read, not_file, failed } outcome = Outcome::missing;
    std::string bytes;  // when read
    int error = 0;      // errno when not_file or failed
};

// Largest file read_file takes in: far more than any settings value or desktop entry needs, and
// little enough to hold in memory.
inline constexpr std::size_t kMaxFileBytes = 16u << 20;

// The whole content of a regular file; opening never blocks. A file larger than kMaxFileBytes
// fails with EFBIG and is not read.
FileRead read_file(const std::string& path);

// The file that `path` names, following symbolic links, so that replacing it replaces the linked
// file and keeps the link; `path` itself when it is no link, the link leads nowhere or it leads to
// something other than a regular file (a device, a pipe, a folder), which is never replaced.
std::string resolve_link(const std::string& path);

// Where the symbolic link at `path` leads, through every link on the way, whether or not a file is
// there at the end (a relative link read from the link's folder); `path` itself when it is no link.
std::string link_end(const std::string& path);

// Replaces `path` by a file holding exactly `bytes`: a new file beside it is written, flushed to
// disk and closed, then renamed over `path`. A replaced file's permission bits are kept. On any
// failure the temporary file is removed, `path` is left as it was and the errno is answered (0 on
// success).
int write_file_atomically(const std::string& path, std::string_view bytes);

// Puts a file holding exactly `bytes` in the place of `path` without losing what stood there, even
// when another program replaces it at the same moment: a new file beside it is written and flushed,
// then exchanged with the file at `path` in one step. The file it replaced, whoever put it there,
// then lies at `displaced` for the caller to keep or remove (empty when no file stood there). A
// folder at `path` fails with EISDIR. Answers the errno (0 on success); EINVAL where the file
// system cannot exchange two names, and then nothing was changed.
int exchange_file(const std::string& path, std::string_view bytes, std::string& displaced);

// Writes `bytes` to a new file beside `path`, "<stem>.<tag>-<n><extension>" (tag "invalid":
// "settings.invalid-1.json") with the smallest n whose name is free; an existing file is never
// overwritten. Answers the new file's path, or the errno of the failure in `error` (the path is
// then empty).
std::string copy_aside(const std::string& path, std::string_view bytes, int& error,
                       std::string_view tag = "invalid");

// Renames `path` to the first free name of the same form, for a file too large to copy; an existing
// file is never replaced. Answers the new path, or the errno in `error` (the path is then empty and
// `path` is where it was).
std::string move_aside(const std::string& path, std::string_view tag, int& error);
// The same for a file at `path` that is to be kept under the names of `beside`.
std::string move_aside(const std::string& path, const std::string& beside, std::string_view tag,
                       int& error);

}  // namespace gyrolune::util
