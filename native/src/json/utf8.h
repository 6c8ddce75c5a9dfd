// The UTF-8 well-formedness rule shared by the reader and the writers.
#pragma once

#include <cstddef>
#include <string_view>

namespace gyrolune::json {

// Length of the well-formed UTF-8 sequence starting at s[0] (1 to 4), or 0 when s does not start
// with one (overlong forms, surrogates and values above U+10FFFF are not well formed).
std::size_t utf8_sequence_length(std::string_view s);

}  // namespace gyrolune::json
