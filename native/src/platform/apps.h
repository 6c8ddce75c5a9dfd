// Where installed applications are described: the desktop entries of the application folders, and
// how the desktop's own launcher reads one. The scanning, shadowing and sorting rules themselves
// live in system/installed_apps.h.
#pragma once

#include <optional>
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

// An application entry as the desktop's launcher reads it.
struct LaunchableEntry {
    std::string name;    // its Name, localised for the user's languages
    bool shown = false;  // lists of applications offer it (not NoDisplay, allowed on this desktop)
    bool operator==(const LaunchableEntry&) const = default;
};

class Apps {
  public:
    virtual ~Apps() = default;
    // Read fresh at every call (the environment may change between scans).
    virtual AppEnvironment environment() = 0;
    // The entry file at `path` as the launcher takes it; none when it would not launch it: no
    // readable entry, a malformed line, no application, its TryExec or Exec program missing, or
    // Hidden (a deleted entry). Where the file lies is not checked here. Any thread.
    virtual std::optional<LaunchableEntry> launchable(const std::string& path) = 0;
};

}  // namespace gyrolune::platform
