// The built-in actions and the catalogue the page's pickers show: the built-ins in table order,
// followed by the installed applications.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gyrolune::actions {

struct BuiltinAction {
    std::string_view id;
    std::string_view label;
    std::string_view group;
};

inline constexpr std::size_t kBuiltinActionCount = 17;

// BUILTIN_ACTIONS, in catalogue order.
std::span<const BuiltinAction, kBuiltinActionCount> builtin_actions();

// The row whose id equals `id` byte for byte; null when there is none.
const BuiltinAction* find_builtin_action(std::string_view id);

// One catalogue entry; serialised as {"id", "label", "group"} in that order.
struct ActionInfo {
    std::string id;
    std::string label;
    std::string group;
    bool operator==(const ActionInfo&) const = default;
};

inline constexpr std::string_view kInstalledAppsGroup = "已安装应用";

// The catalogue entry of an installed application: id "app:" + path, its display name, the
// installed-applications group.
ActionInfo installed_app_info(std::string_view path, std::string display_name);

// The reply of `list_actions`: the built-in rows in table order followed by `installed_apps`, which
// the caller collects first (a fresh scan at every call).
std::vector<ActionInfo> build_action_catalog(std::vector<ActionInfo> installed_apps);

}  // namespace gyrolune::actions
