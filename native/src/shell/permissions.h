// The permissions report and the commands of the permission rows and the login row:
//
//   permission_status         →
//   {"accessibility","inputMonitoring","shortcutRegistered","gestureListening"}
//   open_permission_settings  {kind} → null, or an error text ("未知权限类型" for an unknown kind)
//   login_item_state          → "off" | "on" | "needs-approval" | "unsupported"
//   set_login_item            {enabled} → the new state, or an error text; one app-log line
//   log_path                  → the app log's path (gesture::log_path), or null when there is none
//   session_facts             → {"wayland","keys","frontApp","shortcutRoute","shortcutTrigger",
//                               "shortcutRegistered","dialGlass"}: what the session allows,
//                               whether the summon shortcut is taken and whether the dial's
//                               glass shows the desktop through, for the texts that name them
//
// Everything runs on the main thread and reads afresh: nothing is cached.
#pragma once

#include <string>
#include <string_view>

#include "app/commands_table.h"
#include "app/handle.h"
#include "util/result.h"

namespace gyrolune::platform {
class Permissions;
class LoginItemHost;
}  // namespace gyrolune::platform

namespace gyrolune::shell {

inline constexpr std::string_view kUnknownPermissionKind = "未知权限类型";

struct PermissionStatus {
    bool accessibility = false;
    bool inputMonitoring = false;
    bool shortcutRegistered = false;
    bool gestureListening = false;
    bool operator==(const PermissionStatus&) const = default;
};

// The compact JSON form, keys in field order.
std::string write_permission_status(const PermissionStatus& status);

// Copies the shortcut flag under its lock, asks the two permissions (no prompt) and reads
// gesture::LISTENING.
PermissionStatus permission_status(app::AppHandle& app, platform::Permissions& permissions);

// The session's facts and the summon shortcut's route, as `session_facts` answers them
// ("shortcutRoute": "grab", "xwayland", "portal" or "command"; "shortcutTrigger": the key the
// desktop chose, or ""; "shortcutRegistered": as `permission_status` has it; "dialGlass": whether
// native glass can be drawn beneath the overlay now).
std::string session_facts_json(app::AppHandle& app, platform::Permissions& permissions);

// "accessibility", "input-monitoring" and "login-items", compared exactly; any other text fails
// with "未知权限类型" and nothing is opened. Otherwise the answer of the platform, whose error
// text is passed on unchanged.
Status open_permission_settings(platform::Permissions& permissions, std::string_view kind);

// The platform pieces of these commands. Process start fills in the process's own before the
// first command arrives; a command that finds its piece missing stops the process with a clear
// message.
struct AccessServices {
    platform::Permissions* permissions = nullptr;
    platform::LoginItemHost* login_item = nullptr;
};

// Adds the five commands; `services` must outlive the table.
void register_permission_commands(app::CommandTable& table, const AccessServices& services);

}  // namespace gyrolune::shell
