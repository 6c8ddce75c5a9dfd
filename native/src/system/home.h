// "~" in the built-in folder actions, expanded against the user's real home folder.
#pragma once

#include <string>
#include <string_view>

#include "util/result.h"

namespace gyrolune::system {

// A text beginning with "~" becomes `home` followed by everything after the "~" ("~/Desktop" →
// home + "/Desktop"; "~name" → home + "name", never another user's home). Any other text, the empty
// one included, is answered unchanged. A "~" text with an empty home fails with "找不到个人文件夹"
// instead of turning into "/Desktop" or a path relative to the current folder.
Result<std::string> expand(std::string_view text, std::string_view home);

}  // namespace gyrolune::system
