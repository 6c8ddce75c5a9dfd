// Installed applications: the desktop entries of the application folders, their display names and
// their identity for per-app dials.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action_id.h"
#include "platform/apps.h"
#include "system/desktop_entry.h"
#include "system/desktop_id.h"
#include "util/result.h"

namespace gyrolune::system {

struct InstalledApp {
    std::string name;  // display name
    std::string path;  // the entry file
    bool operator==(const InstalledApp&) const = default;
};

struct AppIdentity {
    std::string bundle_id;  // the desktop id
    std::string name;
    bool operator==(const AppIdentity&) const = default;
};

// One readable entry of the application folders, after shadowing (the first folder holding an id
// wins; a Hidden entry there hides the id).
struct AppRecord {
    std::string id;
    std::string path;
    DesktopEntry entry;
};

// The application path form: a path beginning with "/" and ending with the entry suffix.
bool is_app_path(std::string_view path);

// Where an entry path lies: the desktop id it has inside the first application folder that holds it
// (directly or in a direct subfolder). None for paths outside the folders, paths with ".", ".." or
// empty components, and hidden (dot) names.
std::optional<std::string> locate_entry(const platform::AppEnvironment& env, std::string_view path);

// Every readable entry of the folders and their direct subfolders, in precedence order.
std::vector<AppRecord> scan_app_entries(const platform::AppEnvironment& env);

// The entries to show: of the scanned ones, those the desktop's launcher takes and lists
// (platform::Apps::launchable), under the name it reads; sorted by lower-cased name (bytes), then
// by path; repeated paths once.
std::vector<InstalledApp> installed_apps(platform::Apps& apps);
void sort_installed_apps(std::vector<InstalledApp>& apps);

// The index the front application is resolved against (applications, NoDisplay ones included).
AppIndex build_app_index(const platform::AppEnvironment& env);

// The final path component without its last extension (invalid UTF-8 replaced); the whole path when
// there is no final component.
std::string file_stem_name(std::string_view path);

// The name of an entry inside the application folders: the one the launcher reads (as the list of
// applications shows it), else the entry's own (localised) Name as written; none for a path
// outside the folders or an entry without a name.
std::optional<std::string> app_entry_name(platform::Apps& apps, std::string_view path);

// app_entry_name, else the file stem.
std::string app_display_name(platform::Apps& apps, std::string_view path);

// app_entry_name as the namer of actions::action_label, reading `apps` at every call.
actions::AppNamer app_namer(platform::Apps& apps);

// {desktop id, display name (app_display_name)}. Errors: "只能选择应用的 .desktop 文件" when the
// path is not in the application path form; "读不出 {name} 的应用标识" when it is no readable
// application entry inside the application folders.
Result<AppIdentity> app_identity(platform::Apps& apps, std::string_view path);

// Reads and parses an application entry inside the folders (regular file under the size cap).
std::optional<DesktopEntry> load_app_entry(const platform::AppEnvironment& env,
                                           std::string_view path);

}  // namespace gyrolune::system
