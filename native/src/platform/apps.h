// Where installed applications are described: the desktop entries of the application folders.
// The scanning, naming and identification rules themselves live in system/installed_apps.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gyrolune::platform {

// The file name ending of an application entry; an "app:" id names a file with this ending.
inline constexpr std::string_view kAppEntrySuffix = ".desktop";

struct AppEnvironment {
    // The "applications" folders, highest precedence first (an entry shadows those of the same id
    // in later folders). Absolute paths without a trailing "/".
    std::vector<std::string> application_dirs;
    // Message languages in order of preference ("zh_CN", "zh", ...), for the localised names.
    std::vector<std::string> languages;
    // The names of the running desktop environment (for OnlyShowIn / NotShowIn).
    std::vector<std::string> desktops;
};

class Apps {
  public:
    virtual ~Apps() = default;
    // Read fresh at every call (the environment may change between scans).
    virtual AppEnvironment environment() = 0;
};

}  // namespace gyrolune::platform
