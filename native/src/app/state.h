// The application's managed records, each one mutex around one value, gathered in one AppState.
// Handlers, commands and threads reach a record through the AppState of the application handle and
// lock it themselves. Lock order: LaunchHudShown before OverlayState, SettingsState before
// DialContext; every other record is locked alone, and SettingsState only to copy or replace.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/managed.h"
#include "app/update_info.h"
#include "settings/settings.h"

namespace gyrolune::app {

// A point in global logical coordinates.
struct LogicalPoint {
    double x = 0;
    double y = 0;
    bool operator==(const LogicalPoint&) const = default;
};

// The overlay's mode, the value of OverlayState.
inline constexpr std::uint8_t kOverlayNothing = 0;
inline constexpr std::uint8_t kOverlayInkOrNotice = 1;
inline constexpr std::uint8_t kOverlayDial = 2;

// 1. The current settings; the defaults until setup loads the file.
struct SettingsState : Managed<settings::Settings> {
    SettingsState();
};

// 2. Whether the summon shortcut is registered with the global-shortcut service at present.
struct ShortcutRegistrationState : Managed<bool> {
    ShortcutRegistrationState() : Managed(false) {}
};

// 3. The surface ("settings" or "tutorial") that was showing when the dial opened.
struct SurfaceHistory : Managed<std::optional<std::string>> {
    SurfaceHistory() : Managed(std::nullopt) {}
};

// 4. Whether the launch notice has been played in this run.
struct LaunchHudShown : Managed<bool> {
    LaunchHudShown() : Managed(false) {}
};

// 5. Where the last bound gesture was drawn.
struct SummonAnchor : Managed<std::optional<LogicalPoint>> {
    SummonAnchor() : Managed(std::nullopt) {}
};

// 6. The overlay's mode: kOverlayNothing, kOverlayInkOrNotice or kOverlayDial.
struct OverlayState : Managed<std::uint8_t> {
    OverlayState() : Managed(kOverlayNothing) {}
};

// 7. The bundle identifier of the application that was in front when the dial opened.
struct DialContext : Managed<std::optional<std::string>> {
    DialContext() : Managed(std::nullopt) {}
};

// 8. Whether an action has taken the focus since the dial opened.
struct DialFocusTaken : Managed<bool> {
    DialFocusTaken() : Managed(false) {}
};

// 9. The outcome of the last successful update check.
struct PendingUpdate : Managed<std::optional<UpdateInfo>> {
    PendingUpdate() : Managed(std::nullopt) {}
};

// 10. Whether the settings window's shortcut recorder has the summon shortcut's grab let go (so
// that the current shortcut's own keys reach it); the shortcut is taken back when it ends.
struct ShortcutPaused : Managed<bool> {
    ShortcutPaused() : Managed(false) {}
};

// 11. Whether the pointer is on the tutorial's practice pad while its gesture step is shown (the
// tutorial page says so as the pointer enters and leaves it). A stroke announced meanwhile is the
// pad's: the page judges it, the stroke listener neither draws it nor runs its action. Cleared
// when the tutorial window hides or closes.
struct PointerOnTutorialPad : Managed<bool> {
    PointerOnTutorialPad() : Managed(false) {}
};

// How this desktop leads back to GyroLune: whether a tray shows the menu-bar item (asked once the
// item exists) and, where none does, whether a desktop notification told the user how to reach
// GyroLune instead.
struct TrayReach {
    bool tray = true;
    bool notified = false;
    bool operator==(const TrayReach&) const = default;
};

// 12. The tray's reach, written by setup.
struct TrayPresence : Managed<TrayReach> {
    TrayPresence() : Managed(TrayReach{}) {}
};

// Whether the overlay's page listens to the core's events yet, and whether a summon arrived before
// it did (the command line's --toggle-dial starting GyroLune): that one waits for the page.
struct OverlayReadiness {
    bool ready = false;
    bool dial_waiting = false;
};

// 13. The overlay page's readiness, written by the page's page_ready and the launch requests.
struct OverlayPageReady : Managed<OverlayReadiness> {
    OverlayPageReady() : Managed(OverlayReadiness{}) {}
};

// The menu-bar status line and the listening value it shows. Registered by setup once the menu-bar
// item exists; the item id is used without a lock.
struct TrayStatus {
    TrayStatus(std::string item_id, bool listening)
        : status_item(std::move(item_id)), listening(listening) {}
    const std::string status_item;
    Managed<bool> listening;
};

struct AppState {
    // Records 1 to 13, constructed in this order with their initial values.
    SettingsState settings;
    ShortcutRegistrationState shortcut_registration;
    SurfaceHistory surface_history;
    LaunchHudShown launch_hud_shown;
    SummonAnchor summon_anchor;
    OverlayState overlay_state;
    DialContext dial_context;
    DialFocusTaken dial_focus_taken;
    PendingUpdate pending_update;
    ShortcutPaused shortcut_paused;
    PointerOnTutorialPad pointer_on_tutorial_pad;
    TrayPresence tray_presence;
    OverlayPageReady overlay_page_ready;

    AppState() = default;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // Registers TrayStatus. A second registration is a programming error and stops the process.
    TrayStatus& register_tray_status(std::string status_item, bool listening);
    // Nothing until setup has registered it.
    TrayStatus* tray_status() const { return tray_ptr_.load(std::memory_order_acquire); }

  private:
    std::unique_ptr<TrayStatus> tray_;
    std::atomic<TrayStatus*> tray_ptr_{nullptr};
};

}  // namespace gyrolune::app
