// The outcome and error texts of running actions, exactly as the page and the app log see them.
#pragma once

#include <string>
#include <string_view>

#include "platform/session.h"

namespace gyrolune::runner::run_text {

inline constexpr std::string_view kOk = "ok";
inline constexpr std::string_view kDial = "dial";
inline constexpr std::string_view kSettings = "settings";
inline constexpr std::string_view kShortcutStarted = "shortcut started";
inline constexpr std::string_view kScreenshotStarted = "screenshot started";

inline std::string keys(std::string_view spec) {
    return "keys " + std::string(spec);
}

inline std::string unknown_action(std::string_view id) {
    return "未知动作：" + std::string(id);
}
inline std::string missing_app(std::string_view path) {
    return "找不到应用：" + std::string(path) + "（是不是被删掉或改名了？）";
}
inline std::string missing_path(std::string_view path) {
    return "找不到 " + std::string(path) + "（是不是被移走或删掉了？）";
}
inline std::string missing_folder(std::string_view path) {
    return "找不到文件夹 " + std::string(path) + "（是不是被移走或删掉了？）";
}
inline std::string missing_shortcut(std::string_view name) {
    return "找不到快捷指令「" + std::string(name) + "」（是不是改名或删掉了？）";
}
// The refusal of a key combination where the session lets no key reach other applications: an
// X11 session's names both sessions' needs, a Wayland session's only what its compositor lacks.
inline constexpr std::string_view kNoPostAccess =
    "发送不了快捷键：这个桌面不让应用模拟按键（X11 会话要有 XTEST 扩展，Wayland 会话要有虚拟键盘"
    "协议或远程桌面门户）";
inline constexpr std::string_view kNoWaylandPostAccess =
    "发送不了快捷键：这个 Wayland 桌面不让应用模拟按键（它既没有虚拟键盘协议，也没有远程桌面门户）";
inline constexpr std::string_view kCannotLock = "锁不了屏幕";
// Where nothing can lock or capture: what would, on this desktop.
inline std::string_view no_lock_service(platform::DesktopKind desktop) {
    return desktop == platform::DesktopKind::x11
               ? "锁不了屏幕：找不到锁屏服务（X11 会话要有一个在运行的锁屏程序，比如 xscreensaver、"
                 "light-locker 或 xss-lock）"
               : "锁不了屏幕：找不到锁屏服务（Wayland 桌面自己不带锁屏的，要装上 swaylock）";
}
inline std::string_view no_screenshot_tool(platform::DesktopKind desktop) {
    switch (desktop) {
        case platform::DesktopKind::x11:
            return "截不了图：找不到截图工具（装上 maim 或 scrot 就能截）";
        case platform::DesktopKind::wlroots:
            return "截不了图：找不到截图工具（这个桌面要有截图门户，或者装上 grim 和 slurp）";
        case platform::DesktopKind::plasma:
            return "截不了图：找不到截图工具（KDE 桌面要装上 spectacle，或者它的截图门户 "
                   "xdg-desktop-portal-kde）";
        case platform::DesktopKind::gnome:
            return "截不了图：找不到截图工具（GNOME 桌面要装上 gnome-screenshot，或者它的截图门户 "
                   "xdg-desktop-portal-gnome）";
        case platform::DesktopKind::other_wayland:
            break;
    }
    return "截不了图：找不到截图工具（这个 Wayland 桌面要有截图门户才能截图，grim "
           "之类的工具在这里读"
           "不到屏幕）";
}
// Told once the overlay has left the screen (a desktop notification, or the overlay's notice).
inline constexpr std::string_view kLockFailedLine = "试过的锁屏方式都没有成功，原因记在日志里";
inline constexpr std::string_view kCannotCapture = "截不了图";
inline constexpr std::string_view kCaptureTimedOut = "两分钟内没有选好区域，这次截图作废了";
inline constexpr std::string_view kCaptureFailed = "截图工具出了错，原因记在日志里";
// Keys that did not go out once the dial had answered (the line is the reason the keys gave).
inline std::string keys_not_sent(std::string_view glyphs) {
    return "快捷键 " + std::string(glyphs) + " 没有送出";
}
inline constexpr std::string_view kCannotBrightness = "调不了亮度";

}  // namespace gyrolune::runner::run_text
