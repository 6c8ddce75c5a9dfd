#include "settings/defaults.h"

#include <utility>

#include "recognizer/templates.h"

namespace gyrolune::settings {

std::string default_skin() {
    return "liquid";
}

std::vector<DialItem> default_dial_menu() {
    std::vector<DialItem> files;
    files.push_back(DialItem::leaf("folder", "桌面", "folder.desktop"));
    files.push_back(DialItem::leaf("folder", "下载", "folder.downloads"));
    files.push_back(DialItem::leaf("note", "文稿", "folder.documents"));
    files.push_back(DialItem::leaf("terminal", "终端", "app.terminal"));

    std::vector<DialItem> system;
    system.push_back(DialItem::leaf("sun", "亮度+", "sys.brightness.up"));
    system.push_back(DialItem::leaf("moon", "亮度-", "sys.brightness.down"));
    system.push_back(DialItem::leaf("volume", "音量+", "sys.volume.up"));
    system.push_back(DialItem::leaf("volume", "静音", "sys.mute"));
    system.push_back(DialItem::leaf("lock", "锁屏", "sys.lock"));

    std::vector<DialItem> root;
    root.push_back(DialItem::leaf("globe", "浏览器", "app.browser"));
    root.push_back(DialItem::submenu("folder", "文件", std::move(files)));
    root.push_back(DialItem::submenu("gear", "系统", std::move(system)));
    root.push_back(DialItem::leaf("camera", "截图", "sys.screenshot"));
    root.push_back(DialItem::leaf("music", "音乐", "app.music"));
    root.push_back(DialItem::leaf("note", "灵感", "app.notes"));
    root.push_back(DialItem::leaf("settings", "设置", "dial.settings"));
    return root;
}

GestureBindings default_gesture_bindings(std::span<const std::string_view> gesture_ids) {
    GestureBindings bindings;
    for (std::string_view id : gesture_ids) {
        std::string action;
        if (id == "circle") {
            action = "dial.open";
        } else if (id == "bolt") {
            action = "folder.home";
        } else if (id == "caret") {
            action = "sys.screenshot";
        }
        bindings.emplace(std::string(id), std::move(action));
    }
    return bindings;
}

Settings default_settings() {
    Settings s;
    s.shortcut = "CommandOrControl+Shift+D";
    s.interactionMode = "point-and-click";
    s.deadZone = 38;
    s.dragThreshold = 14;
    s.releaseToExecute = true;
    s.gestureEnabled = true;
    s.gestureModifier = "control+option";
    s.gestureBindings = default_gesture_bindings(recognizer::GESTURE_IDS);
    s.dialMenu = default_dial_menu();
    s.skin = default_skin();
    s.launchHud = true;
    s.checkUpdates = true;
    s.tutorialCompleted = false;
    return s;
}

}  // namespace gyrolune::settings
