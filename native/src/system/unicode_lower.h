// Full Unicode lower-casing of a UTF-8 text (the sort key of application names).
#pragma once

#include <string>
#include <string_view>

namespace gyrolune::system {

// Every code point replaced by its lower-case mapping (İ becomes i followed by U+0307); invalid
// UTF-8 bytes are replaced by U+FFFD first.
std::string to_lower(std::string_view text);

}  // namespace gyrolune::system
