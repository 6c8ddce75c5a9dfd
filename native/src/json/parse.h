// The strict JSON reader.
//
// Accepts exactly one JSON value (RFC 8259) surrounded by optional blanks,
// tabs, line feeds and carriage returns; a byte-order mark is not whitespace.
// Strings must be valid UTF-8; \u escapes must form valid scalar values (a
// lone surrogate is refused). Arrays and objects may nest at most `max_depth`
// levels. The reader never recurses, so any input depth is safe.
//
// Error texts (no position): "EOF while parsing a value", "EOF while parsing
// a list", "EOF while parsing an object", "EOF while parsing a string",
// "expected value", "expected ident", "expected `:`", "expected `,` or `]`",
// "expected `,` or `}`", "key must be a string", "trailing comma",
// "trailing characters", "invalid number", "number out of range",
// "invalid escape", "invalid unicode code point",
// "lone leading surrogate in hex escape", "unexpected end of hex escape",
// "control character (\u0000-\u001F) found while parsing a string",
// "recursion limit exceeded".
#pragma once

#include <string_view>

#include "json/value.h"
#include "util/result.h"

namespace gyrolune::json {

// Deepest nesting of arrays and objects any document may have.
inline constexpr int kMaxDepth = 127;

Result<Value> parse(std::string_view text, int max_depth = kMaxDepth);

}  // namespace gyrolune::json
