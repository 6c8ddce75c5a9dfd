// The user's named folders (desktop, downloads, documents) as the desktop's user-dirs.dirs names
// them: on a Chinese desktop "~/桌面", "~/下载", "~/文档" rather than the English names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace gyrolune::platform {
class System;
}  // namespace gyrolune::platform

namespace gyrolune::system {

// The value of `XDG_<key>_DIR` in the text of a user-dirs.dirs file, as a "~" text that
// `expand` turns into a path: "$HOME/桌面" answers "~/桌面", "$HOME" or "$HOME/" answers "~", an
// absolute path is answered as it is. The file's quoting is read as the shell would (`\"`, `\\`,
// `\$`). Nothing for a missing key, a value that is neither under $HOME nor absolute, or a value
// that climbs out with "..".
std::optional<std::string> user_dir_from(std::string_view file_text, std::string_view key);

// `key`'s folder from `file_text`, or `fallback` ("~/Desktop") when the file does not name one.
std::string user_dir_or(std::string_view file_text, std::string_view key,
                        std::string_view fallback);

// The one rule for a named folder of the user: `key`'s folder in the user's user-dirs.dirs, else
// `fallback` ("~/Pictures"), with "~" the home folder from the user database (System::real_home),
// never $HOME alone. Fails with "找不到个人文件夹" when there is no home to expand "~" against.
Result<std::string> named_folder(platform::System& system, std::string_view key,
                                 std::string_view fallback);

}  // namespace gyrolune::system
