// Path components worked out on the text itself, the way labels show them: separators are "/",
// repeated separators and "." components carry no name, and a path that ends in ".." has no final
// component.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gyrolune::actions {

// The final component of a path, ignoring trailing "/" and "." components; none for "/", for ""
// and for a path whose last named component is "..".
std::optional<std::string_view> final_component(std::string_view path);

// The final component without its last extension. A name that starts with its only dot (".app")
// is all stem; so is "..". None when the path has no final component.
std::optional<std::string_view> file_stem(std::string_view path);

}  // namespace gyrolune::actions
