// The app log: one plain-text file, one entry per line, no levels and no timestamps.
//
// Location: $XDG_STATE_HOME/gyrolune/gyrolune-gesture.log, by default ~/.local/state/gyrolune/.
// Without a usable HOME there is no log file; entries still reach standard error when
// GYROLUNE_DEBUG_RUN is set (to any value, the empty one included).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gyrolune::gesture {

// A log larger than this many bytes is moved aside at the next rotation; one of exactly this size
// stays.
inline constexpr std::size_t kLogRotateBytes = 524288;

// The log file's path, or nothing when HOME is unset, empty, relative or not valid UTF-8.
std::optional<std::string> log_path();

// The one rotated generation beside the log ("gyrolune-gesture.log.1").
std::string rotated_log_path(const std::string& log_path);

// Appends `message` and a line feed to the log in one write, creating the folder and the file when
// they are missing. Callable from any thread; never fails its caller. Concurrent entries never
// interleave: every call opens its own descriptor in append mode.
void log_line(std::string_view message);

// Moves the log to its rotated name, replacing an earlier one, when it is larger than
// kLogRotateBytes. Silent when there is no log or the rename fails.
void rotate_log_if_large();

}  // namespace gyrolune::gesture

namespace gyrolune::log {

// How many characters (Unicode scalar values) of a page message reach the log.
inline constexpr std::size_t kFrontendLogChars = 300;

// The entry logged for a page message: "[ui] " and its first 300 characters, with control
// characters escaped (\n, \r, \t, \u00XX) so a page can never start a line of its own in the log.
std::string frontend_log_entry(std::string_view message);

// A text between double quotes as a log entry shows it: quotation marks and backslashes behind a
// backslash, line feed, carriage return and tab as \n, \r, \t, and the other C0 controls and DEL as
// \u{1b} and the like, so the text can neither end the quotes nor start a line of its own.
std::string quoted(std::string_view text);

// The command `log_frontend`: logs frontend_log_entry(message).
void log_frontend(std::string_view message);

}  // namespace gyrolune::log
