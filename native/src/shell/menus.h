// The menu-bar item and the application menu, the one handler of both menus, closing windows,
// the application opened again while it runs, and the status line that follows the stroke
// listener. Everything here runs on the main thread.
//
// Menu-bar item "gyrolune-tray" (on Linux a StatusNotifierItem; its title stands in for the
// tooltip), with this menu:
//
//   gesture_status  the status line        (opens the settings)
//   ───
//   open_dial       "打开转盘"
//   settings        "设置…"   CmdOrCtrl+,
//   tutorial        "教程"
//   ───
//   quit            "退出"
//
// The application menu has open_dial, settings (with its accelerator), tutorial and quit, with the
// same ids; on Linux it lives on as the accelerator Ctrl+, of every window.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/handle.h"
#include "platform/global_shortcut.h"
#include "platform/host.h"
#include "shell/menus_icons.h"
#include "shell/summon_shortcut.h"
#include "util/result.h"

namespace gyrolune::app {
struct Services;
}

namespace gyrolune::shell {

inline constexpr std::string_view kTrayId = "gyrolune-tray";
inline constexpr std::string_view kStatusItemId = "gesture_status";
inline constexpr std::string_view kOpenDialId = "open_dial";
inline constexpr std::string_view kSettingsId = "settings";
inline constexpr std::string_view kTutorialId = "tutorial";
inline constexpr std::string_view kQuitId = "quit";
// Not an item: the host's word that a tray came or went (on Linux, linux_host::kTrayChangedEvent).
inline constexpr std::string_view kTrayChangedId = "tray-changed";
inline constexpr std::string_view kSettingsAccelerator = "CmdOrCtrl+,";

// The status line and the tooltip for a listening value; `wayland`: the session lets no
// application listen, which they say instead of a missing grant.
std::string_view status_line(bool listening, bool wayland = false);
std::string_view tray_tooltip(bool listening, bool wayland = false);

std::vector<platform::MenuItem> app_menu_items();
std::vector<platform::MenuItem> tray_menu_items(bool listening, bool wayland = false);

// Where messages for standard error go ("GyroLune: " and the text are added by the caller).
using ErrorPrinter = std::function<void(std::string_view line)>;
// Writes the line and a line feed to standard error.
void print_to_stderr(std::string_view line);

// Setup step 9: installs the application menu. The error ends setup.
Status install_app_menu(app::AppHandle& app);

// Setup step 10: creates the menu-bar item with its menu, the tooltip and the image for
// `listening`. An image that does not decode prints
// "GyroLune: 托盘图标加载失败（菜单栏图标会看不见）：{reason}" through `print_error` and leaves the
// item without an image (the application has no window icon to fall back on). Any other error ends
// setup.
Status create_tray_item(app::AppHandle& app, bool listening, const TrayIcons& icons,
                        const ErrorPrinter& print_error, bool wayland = false);

// Where no tray shows the menu-bar item: tells the user once, by a desktop notification, how to
// reach GyroLune (gyrolune --settings; the keys that summon while the shortcut is registered: the
// stored ones, or the one the desktop chose through its portal; else gyrolune --toggle-dial). Logs
// "no tray: told by a notification" or, when no notification server answered, "no tray: no
// notification server"; app::TrayPresence keeps whether it was told.
void tell_how_to_reach_without_tray(app::AppHandle& app);

// Follows a tray that comes or goes after the start, which the host reports through the menu
// handler as kTrayChangedId: when whether a tray shows the menu-bar item changed,
// app::TrayPresence takes the new answer, the log says "tray registered: true (a tray came after
// the start)" or "tray registered: false (the tray went away: <why>)", and every page hears
// "tray-changed" (null) and asks tray_status again.
void follow_tray(app::AppHandle& app);
// The notification's two texts.
inline constexpr std::string_view kTraylessSummary = "GyroLune 在后台运行";
// `route` and `trigger` are the summon shortcut service's (route(), chosen_trigger()).
std::string trayless_body(const std::string& shortcut, bool shortcut_registered,
                          platform::ShortcutRoute route = platform::ShortcutRoute::grab,
                          const std::string& trigger = {});

// A click on an item of either menu, by id; the surfaces' answers are dropped.
void on_tray_menu_event(app::AppHandle& app, const app::Services& services, std::string_view id);

// A request to close a window: the window is hidden (plainly: its glass and the overlay's mode
// stay as they are), never destroyed. A failed hide is ignored. The settings window takes back a
// shortcut its recorder let go; the tutorial's pad no longer holds the strokes.
void on_window_close(app::AppHandle& app, const std::string& window);

// The application opened again while it runs (on Linux, a second launch): shows the settings.
void on_reopen(app::AppHandle& app, const app::Services& services);

// A request of another launch of the program (its command line: gyrolune --toggle-dial, ...), by
// its action name: "toggle-dial" does what a press of the summon shortcut does (`toggle_overlay`),
// once the overlay's page listens (shell::summon_when_overlay_ready), "settings", "tutorial" and
// "quit" what the menus' items of those ids do. Any other name does nothing.
void on_launch_request(app::AppHandle& app, const app::Services& services,
                       const OverlayToggle& toggle_overlay, std::string_view name,
                       unsigned long event_time);

// The listening watcher's main-thread step: the status line, the tooltip and the image for
// `listening`. Changes nothing before app::TrayStatus is registered; an image that does not decode
// keeps the old one, silently. Leaves the value kept in app::TrayStatus alone.
void refresh_tray_status(app::AppHandle& app, bool listening,
                         const TrayIcons& icons = builtin_tray_icons(), bool wayland = false);

}  // namespace gyrolune::shell
