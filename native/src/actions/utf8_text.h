// UTF-8 text rules shared by the action ids: decoding, counting characters (Unicode scalar values),
// white space and control characters, and the lossy form used when a path is shown.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gyrolune::actions {

// Decodes the scalar starting at `pos` and advances `pos` past it. An ill-formed sequence
// (overlong, surrogate, beyond U+10FFFF, truncated) answers none and leaves `pos` unchanged.
std::optional<char32_t> next_scalar(std::string_view text, std::size_t& pos);

bool is_valid_utf8(std::string_view text);

// Number of scalars; none when the text is not valid UTF-8.
std::optional<std::size_t> scalar_count(std::string_view text);

// The White_Space property of Unicode (ASCII tab to carriage return, space, NEL, no-break spaces,
// the typographic spaces, line and paragraph separators, ideographic space).
bool is_unicode_whitespace(char32_t c);

// C0 controls (below U+0020), DEL and the C1 controls (U+007F to U+009F).
bool is_control_char(char32_t c);

// True when any scalar of a valid UTF-8 text is white space / a control character.
bool contains_whitespace(std::string_view text);
bool contains_control(std::string_view text);

// The text without Unicode white space at either end (bytes that do not decode are kept).
std::string_view trim_whitespace(std::string_view text);

// The first `count` scalars of a valid UTF-8 text (all of it when it is shorter).
std::string_view first_scalars(std::string_view text, std::size_t count);

// The text with each maximal ill-formed subsequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace gyrolune::actions
