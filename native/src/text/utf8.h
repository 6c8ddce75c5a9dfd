// UTF-8 rules for every text the program reads or writes: decoding, counting characters (Unicode
// scalar values), white space and control characters, the lossy form used when outside bytes are
// shown, and the escaped form that keeps outside text on one log line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gyrolune::utf8 {

// Length of the well-formed sequence starting at text[0] (1 to 4), or 0 when the text does not
// start with one (overlong forms, surrogates, values beyond U+10FFFF, truncated sequences).
std::size_t sequence_length(std::string_view text);

// Decodes the scalar starting at `pos` and advances `pos` past it. An ill-formed sequence answers
// none and leaves `pos` unchanged.
std::optional<char32_t> next_scalar(std::string_view text, std::size_t& pos);

bool is_valid(std::string_view text);

// Number of scalars; none when the text is not valid UTF-8.
std::optional<std::size_t> scalar_count(std::string_view text);

// The White_Space property of Unicode (ASCII tab to carriage return, space, NEL, no-break spaces,
// the typographic spaces, line and paragraph separators, ideographic space).
bool is_whitespace(char32_t c);

// C0 controls (below U+0020), DEL and the C1 controls (U+007F to U+009F).
bool is_control(char32_t c);

// True when any scalar of the text is white space / a control character.
bool contains_whitespace(std::string_view text);
bool contains_control(std::string_view text);

// The text without Unicode white space at either end, or only at the end (bytes that do not
// decode are kept).
std::string_view trim(std::string_view text);
std::string_view trim_end(std::string_view text);

// The first `count` scalars of a valid UTF-8 text (all of it when it is shorter).
std::string_view first_scalars(std::string_view text, std::size_t count);

// The text with each maximal ill-formed subsequence replaced by U+FFFD.
std::string lossy(std::string_view bytes);

// Control characters (C0, DEL, C1) written as escapes (\n, \r, \t, \u{1b}, ...), a backslash as
// "\\" and a byte that does not decode as \xNN, so that a line of outside text stays one readable
// log line.
std::string escape_control(std::string_view text);

}  // namespace gyrolune::utf8
