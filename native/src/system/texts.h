// The outcome and error texts of the system services, exactly as the user and the app log see them.
#pragma once

#include <string>
#include <string_view>

namespace gyrolune::system::text {

inline constexpr std::string_view kOk = "ok";
inline constexpr std::string_view kBrightness = "brightness";

// Opening
inline std::string cannot_open(std::string_view what) {
    return "打不开：" + std::string(what);
}
// With the reason, in parentheses: "打不开：/x/y.desktop（找不到它要运行的程序 foo）".
inline std::string cannot_open(std::string_view what, std::string_view why) {
    return cannot_open(what) + "（" + std::string(why) + "）";
}
inline constexpr std::string_view kNotAnApplicationFolder =
    "它不在应用程序目录里，只有那里的应用能从这里启动";
inline constexpr std::string_view kNotAnEntry = "这不是能启动的应用条目";
inline constexpr std::string_view kEntryTooLarge = "文件太大：应用条目不会超过 1 MB";
inline std::string missing_program(std::string_view program) {
    return "找不到它要运行的程序 " + std::string(program);
}
inline constexpr std::string_view kNoTerminal = "它要在终端里运行，可这台电脑上找不到终端程序";
inline constexpr std::string_view kNotThere = "找不到它，是不是被移走或删掉了？";
inline constexpr std::string_view kNoFolderHandler = "没有能打开文件夹的应用";
inline constexpr std::string_view kNoFileHandler = "没有能打开这种文件的应用";
inline std::string no_scheme_handler(std::string_view scheme) {
    return "没有能打开 " + std::string(scheme) + ": 链接的应用";
}
inline std::string bad_url(std::string_view url) {
    return "网址不对：" + std::string(url);
}
inline std::string no_such_app(std::string_view name) {
    return "这台电脑上没有「" + std::string(name) + "」";
}

// Volume and mute
inline constexpr std::string_view kNoOutputDevice = "找不到声音输出设备";
inline constexpr std::string_view kNoVolumeControl = "这个输出设备不能调音量";
inline constexpr std::string_view kCannotSetVolume = "调不了音量";
inline constexpr std::string_view kNoMuteControl = "这个输出设备不能静音";
inline constexpr std::string_view kCannotToggleMute = "切换不了静音";

// Brightness and keys
inline constexpr std::string_view kNoKeyEvents = "X 服务器不支持模拟按键（缺少 XTEST）";
inline constexpr std::string_view kNoBrightnessKey = "建不了亮度键事件";
inline constexpr std::string_view kNoEventSource = "X 服务器不支持模拟按键（缺少 XTEST）";
inline constexpr std::string_view kNoKeyEvent = "建不了键盘事件";
// A Wayland session whose compositor offers no way to post keys into other applications.
inline constexpr std::string_view kNoWaylandKeys =
    "这个 Wayland 桌面不让应用模拟按键（没有虚拟键盘协议，也没有远程桌面门户）";
// Keys through the desktop portal's remote desktop, where the desktop asks the user first.
inline constexpr std::string_view kRemoteDesktopRefused =
    "桌面没有允许模拟按键（远程桌面门户被拒绝）";
inline constexpr std::string_view kRemoteDesktopPending =
    "桌面还没有允许模拟按键：请在桌面弹出的确认对话框里允许，再试一次";
inline constexpr std::string_view kRemoteDesktopNoAnswer = "远程桌面门户没有回答，按键没有送出";
inline constexpr std::string_view kRemoteDesktopGone =
    "远程桌面门户断开了，按键没有送出；下次按键会重新连接";
inline constexpr std::string_view kRemoteDesktopNoKeyboard =
    "桌面允许了远程桌面，却没有给出键盘，按键没有送出";

// Shortcuts tool
inline std::string cannot_list_shortcuts(std::string_view reason) {
    return "读不出快捷指令：" + std::string(reason);
}

// Home folder
inline constexpr std::string_view kNoHome = "找不到个人文件夹";

// Installed applications and the picker
inline constexpr std::string_view kOnlyApps = "只能选择应用的 .desktop 文件";
inline std::string no_app_identity(std::string_view name) {
    return "读不出 " + std::string(name) + " 的应用标识";
}
inline constexpr std::string_view kPickerOffMain = "选择面板只能在主线程打开";
inline constexpr std::string_view kPickerConfirm = "选择";
inline constexpr std::string_view kPickerMessage = "选一个文件或文件夹，转盘上点它就会打开";
// A chosen path whose name is not UTF-8 cannot be stored in the settings without changing it.
inline std::string path_not_utf8(std::string_view shown) {
    return "路径里有无法识别的字符，存不下来：" + std::string(shown) + "。请先给它改个名字";
}

}  // namespace gyrolune::system::text
