#include "shell/menus.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "app/shortcut_pause.h"
#include "app/state.h"
#include "log/log.h"
#include "shell/command_line.h"
#include "shell/reach_commands.h"
#include "shortcut/parse_shortcut.h"
#include "surfaces/surfaces.h"

namespace gyrolune::shell {
namespace {

platform::MenuItem item(std::string_view id, std::string_view text,
                        std::string_view accelerator = {}) {
    return platform::MenuItem{std::string(id), std::string(text), true, std::string(accelerator)};
}

platform::MenuItem separator() {
    return platform::MenuItem{};
}

constexpr std::string_view kOpenDialText = "打开转盘";
constexpr std::string_view kSettingsText = "设置…";
constexpr std::string_view kTutorialText = "教程";
constexpr std::string_view kQuitText = "退出";
constexpr std::string_view kIconFailed = "托盘图标加载失败（菜单栏图标会看不见）：";

}  // namespace

std::string_view status_line(bool listening, bool wayland) {
    if (listening) return "手势监听中";
    // Nothing to grant in a Wayland session: the click shows what works there.
    return wayland ? "Wayland 会话：全局手势用不了 — 点此查看" : "手势未在工作 — 点此授权";
}

std::string_view tray_tooltip(bool listening, bool wayland) {
    if (listening) return "GyroLune · 画一笔，直达动作";
    return wayland ? "GyroLune · Wayland 会话：转盘可用，全局手势用不了"
                   : "GyroLune · 手势未在工作（缺少授权）";
}

std::vector<platform::MenuItem> app_menu_items() {
    return {item(kOpenDialId, kOpenDialText),
            item(kSettingsId, kSettingsText, kSettingsAccelerator),
            item(kTutorialId, kTutorialText), item(kQuitId, kQuitText)};
}

std::vector<platform::MenuItem> tray_menu_items(bool listening, bool wayland) {
    return {item(kStatusItemId, status_line(listening, wayland)),
            separator(),
            item(kOpenDialId, kOpenDialText),
            item(kSettingsId, kSettingsText, kSettingsAccelerator),
            item(kTutorialId, kTutorialText),
            separator(),
            item(kQuitId, kQuitText)};
}

void print_to_stderr(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

Status install_app_menu(app::AppHandle& app) {
    return app.host().set_app_menu(app_menu_items());
}

Status create_tray_item(app::AppHandle& app, bool listening, const TrayIcons& icons,
                        const ErrorPrinter& print_error, bool wayland) {
    platform::Host& host = app.host();
    if (Status s =
            host.create_tray(std::string(kTrayId), std::string(tray_tooltip(listening, wayland)),
                             tray_menu_items(listening, wayland));
        !s.ok()) {
        return s;
    }
    Result<std::string> image = status_icon(listening, icons);
    Status shown =
        image.ok() ? host.set_tray_icon(image.value(), true) : Status(fail(image.error()));
    if (!shown.ok()) {
        // The item stays, and its menu works, only without an image.
        print_error("GyroLune: " + std::string(kIconFailed) + shown.error());
    }
    return ok_status();
}

namespace {

// The shortcut as the settings window writes it: its parts in their written order, the modifier
// words as the keys are labelled ("CommandOrControl+Shift+D" is "Super+Shift+D").
std::string shortcut_keys_text(const std::string& shortcut) {
    std::string keys;
    std::string_view rest = shortcut;
    while (!rest.empty()) {
        const std::size_t plus = rest.find('+');
        std::string_view part = rest.substr(0, plus);
        rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
        std::string word(part);
        if (part == "CommandOrControl" || part == "Command") word = "Super";
        if (part == "Control") word = "Ctrl";
        if (part == "Option") word = "Alt";
        if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'z') word[0] = word[0] - 'a' + 'A';
        keys += (keys.empty() ? "" : "+") + word;
    }
    return keys;
}

}  // namespace

std::string trayless_body(const std::string& shortcut, bool shortcut_registered,
                          platform::ShortcutRoute route, const std::string& trigger) {
    const std::string toggle(kToggleDialCommand);
    std::string body =
        "这个桌面没有系统托盘，看不到 GyroLune 的图标。打开设置：运行 gyrolune --settings。";
    if (route == platform::ShortcutRoute::portal && shortcut_registered) {
        // The desktop binds the key it chose, which may not be the stored one.
        return body + (trigger.empty()
                           ? "召唤转盘：按桌面为 GyroLune 设定的快捷键，或运行 " + toggle + "。"
                           : "召唤转盘：按 " + trigger + "。");
    }
    if (!shortcut_registered || !shortcut::parse_shortcut(shortcut).ok() ||
        route == platform::ShortcutRoute::portal || route == platform::ShortcutRoute::command)
        return body + "召唤转盘：运行 " + toggle + "。";
    const std::string keys = shortcut_keys_text(shortcut);
    // Through XWayland the grab fires only while an X11 window has the focus.
    if (route == platform::ShortcutRoute::xwayland)
        return body + "召唤转盘：按 " + keys + "（只在 X11 窗口有焦点时有效），或运行 " + toggle +
               "。";
    return body + "召唤转盘：按 " + keys + "。";
}

void tell_how_to_reach_without_tray(app::AppHandle& app) {
    const std::string shortcut = app.state.settings.lock()->shortcut;
    platform::GlobalShortcut& service = app.platform.shortcut();
    const bool told =
        app.host().notify(std::string(kTraylessSummary),
                          trayless_body(shortcut, app.state.shortcut_registration.get(),
                                        service.route(), service.chosen_trigger()));
    gesture::log_line(told ? "no tray: told by a notification" : "no tray: no notification server");
    app.state.tray_presence.lock()->notified = told;
}

void follow_tray(app::AppHandle& app) {
    const std::optional<std::string> missing = app.host().tray_missing();
    {
        auto presence = app.state.tray_presence.lock();
        if (presence->tray == !missing) return;
        presence->tray = !missing;
    }
    gesture::log_line(missing ? "tray registered: false (the tray went away: " + *missing + ")"
                              : std::string("tray registered: true (a tray came after the start)"));
    app.host().emit_all(kTrayChangedId, "null");
}

void on_tray_menu_event(app::AppHandle& app, const app::Services& services, std::string_view id) {
    if (id == kQuitId) {
        app.host().exit(0);
    } else if (id == kTrayChangedId) {
        follow_tray(app);
    } else if (id == kSettingsId || id == kStatusItemId) {
        (void)surfaces::show_named_surface(app, services, surfaces::kSettingsSurface);
    } else if (id == kTutorialId) {
        (void)surfaces::show_named_surface(app, services, surfaces::kTutorialSurface);
    } else if (id == kOpenDialId) {
        (void)surfaces::show_named_surface(app, services, surfaces::kDialSurface);
    }
}

void on_window_close(app::AppHandle& app, const std::string& window) {
    (void)app.host().hide(window);
    // A recording in the settings window ends with the window.
    if (window == platform::kSettingsWindow) app::resume_summon_shortcut(app);
    // A hidden pad has no pointer over it: strokes are the listener's again.
    if (window == platform::kTutorialWindow) app.state.pointer_on_tutorial_pad.set(false);
}

void on_reopen(app::AppHandle& app, const app::Services& services) {
    (void)surfaces::show_named_surface(app, services, surfaces::kSettingsSurface);
}

void on_launch_request(app::AppHandle& app, const app::Services& services,
                       const OverlayToggle& toggle_overlay, std::string_view name,
                       unsigned long event_time) {
    const std::optional<LaunchRequest> request = request_from_name(name);
    if (!request) return;
    switch (*request) {
        case LaunchRequest::toggle_dial:
            summon_when_overlay_ready(
                app, [&toggle_overlay, event_time](app::AppHandle& a, unsigned long) {
                    toggle_overlay(a, event_time);
                });
            break;
        case LaunchRequest::settings:
            on_tray_menu_event(app, services, kSettingsId);
            break;
        case LaunchRequest::tutorial:
            on_tray_menu_event(app, services, kTutorialId);
            break;
        case LaunchRequest::quit:
            on_tray_menu_event(app, services, kQuitId);
            break;
        case LaunchRequest::none:
            break;
    }
}

void refresh_tray_status(app::AppHandle& app, bool listening, const TrayIcons& icons,
                         bool wayland) {
    // app::TrayStatus is registered only once the item exists, so it also tells that the item is
    // there.
    app::TrayStatus* tray = app.state.tray_status();
    if (tray == nullptr) return;
    platform::Host& host = app.host();
    host.set_tray_item_text(tray->status_item, std::string(status_line(listening, wayland)));
    host.set_tray_tooltip(std::string(tray_tooltip(listening, wayland)));
    Result<std::string> image = status_icon(listening, icons);
    if (image.ok()) (void)host.set_tray_icon(image.value(), true);
}

}  // namespace gyrolune::shell
