// The page-side columns of the modifier and key tables as compact JSON, so a check across the two
// languages can compare them with the page's KEY_MODIFIERS and KEYS:
//   {"KEY_MODIFIERS":[["control","Ctrl","ctrlKey"],...],"KEYS":[["a","KeyA","A"],...]}
// Rows in table order; glyphs as raw UTF-8; only '"', '\' and control characters escaped.
#pragma once

#include <string>

namespace gyrolune::custom_action {

std::string key_tables_json();

}  // namespace gyrolune::custom_action
