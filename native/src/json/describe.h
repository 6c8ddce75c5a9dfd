// Texts that describe a JSON value in a reader's error messages, e.g.
// "invalid type: integer `5`, expected a string".
#pragma once

#include <string>
#include <string_view>

#include "json/value.h"

namespace gyrolune::json {

// "null", "boolean `true`", "integer `5`", "floating point `1.5`",
// "string \"abc\"", "sequence" or "map".
std::string describe(const Value& v);

// "invalid type: {describe(found)}, expected {expected}".
std::string invalid_type(const Value& found, std::string_view expected);

}  // namespace gyrolune::json
