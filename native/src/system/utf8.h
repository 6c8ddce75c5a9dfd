// Small UTF-8 helpers for texts that come from outside (tool output, file names, the environment).
#pragma once

#include <string>
#include <string_view>

namespace gyrolune::system {

bool is_valid_utf8(std::string_view bytes);

// Decodes as UTF-8, replacing every invalid sequence with U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

// Trims Unicode white space from both ends (or only the end).
std::string_view trim_space(std::string_view text);
std::string_view trim_space_end(std::string_view text);

// Writes control characters (C0, DEL, C1) as escapes (\n, \r, \t, \u{1b}, ...) and a backslash as
// "\\", so that a line of outside text stays one readable log line.
std::string escape_control(std::string_view text);

}  // namespace gyrolune::system
