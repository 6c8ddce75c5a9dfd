#include "actions/catalog.h"

#include <array>
#include <iterator>
#include <utility>

#include "actions/action_id.h"

namespace gyrolune::actions {
namespace {

constexpr std::array<BuiltinAction, kBuiltinActionCount> kBuiltins{{
    {"dial.open", "打开转盘", "GyroLune"},
    {"dial.settings", "打开设置", "GyroLune"},
    {"app.browser", "默认浏览器", "应用"},
    {"app.music", "音乐", "应用"},
    {"app.notes", "备忘录", "应用"},
    {"app.terminal", "终端", "应用"},
    {"folder.home", "个人文件夹", "文件"},
    {"folder.desktop", "桌面", "文件"},
    {"folder.downloads", "下载", "文件"},
    {"folder.documents", "文稿", "文件"},
    {"sys.screenshot", "截图选区", "系统"},
    {"sys.brightness.up", "调高亮度", "系统"},
    {"sys.brightness.down", "调低亮度", "系统"},
    {"sys.volume.up", "调高音量", "系统"},
    {"sys.volume.down", "调低音量", "系统"},
    {"sys.mute", "切换静音", "系统"},
    {"sys.lock", "锁定屏幕", "系统"},
}};

}  // namespace

std::span<const BuiltinAction, kBuiltinActionCount> builtin_actions() {
    return kBuiltins;
}

const BuiltinAction* find_builtin_action(std::string_view id) {
    for (const BuiltinAction& row : kBuiltins) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

ActionInfo installed_app_info(std::string_view path, std::string display_name) {
    return ActionInfo{std::string(kAppPrefix) + std::string(path), std::move(display_name),
                      std::string(kInstalledAppsGroup)};
}

std::vector<ActionInfo> build_action_catalog(std::vector<ActionInfo> installed_apps) {
    std::vector<ActionInfo> catalog;
    catalog.reserve(kBuiltins.size() + installed_apps.size());
    for (const BuiltinAction& row : kBuiltins) {
        catalog.push_back({std::string(row.id), std::string(row.label), std::string(row.group)});
    }
    catalog.insert(catalog.end(), std::make_move_iterator(installed_apps.begin()),
                   std::make_move_iterator(installed_apps.end()));
    return catalog;
}

}  // namespace gyrolune::actions
