// Text tests shared by the validation rules.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace gyrolune::settings::validation {

// Empty once the Unicode white space at both ends is removed.
inline bool is_blank(std::string_view text) {
    return utf8::trim(text).empty();
}

// The text without Unicode white space at either end.
inline std::string_view trimmed(std::string_view text) {
    return utf8::trim(text);
}

// Length in Unicode scalar values. Settings texts come from the JSON reader, which only lets valid
// UTF-8 through; should one not be, each byte counts, which never lets a long text pass.
inline std::size_t char_count(std::string_view text) {
    return utf8::scalar_count(text).value_or(text.size());
}

template <std::size_t N>
bool one_of(std::string_view text, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), text) != names.end();
}

// "「text」" with the fullwidth corner brackets.
inline std::string quoted(std::string_view text) {
    return "「" + std::string(text) + "」";
}

}  // namespace gyrolune::settings::validation
