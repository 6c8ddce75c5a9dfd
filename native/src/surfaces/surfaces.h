// The three surfaces and the overlay's modes: the one place that shows, hides and dismisses the
// windows, remembers what the dial covered and who was in front, and gives the focus back.
//
// Surfaces and their windows: "dial" → main (fitted to the monitor under the pointer), "settings"
// → settings and "tutorial" → tutorial (centred on their monitor each time). A window exists when
// the application's manifest defines it. Everything here runs on the main thread; background
// threads reach it through Host::run_on_main.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/handle.h"
#include "app/services.h"
#include "util/result.h"

namespace gyrolune::surfaces {

inline constexpr std::string_view kDialSurface = "dial";
inline constexpr std::string_view kSettingsSurface = "settings";
inline constexpr std::string_view kTutorialSurface = "tutorial";

inline constexpr std::string_view kUnknownSurface = "未知界面";
// "窗口不存在：{label}"
std::string missing_window_text(std::string_view label);

// The windows in their fixed order.
inline constexpr std::array<std::string_view, 3> kWindowOrder = {"main", "settings", "tutorial"};

// Whether the manifest defines a window with this label.
bool window_exists(const app::AppHandle& app, std::string_view label);

// Shows a surface by its exact name. Errors: "未知界面" for any other name (nothing changes),
// "窗口不存在：{label}" when its window does not exist, or the framework's text when taking the
// pointer, showing or focusing fails. `event_time` is the timestamp of the user event that asked
// for it (0 when there is none), so the window manager lets the window take the focus.
Status show_named_surface(app::AppHandle& app, const app::Services& services, std::string_view name,
                          unsigned long event_time = 0);

// Makes the window click-through and hides it; for main also removes its glass and sets the overlay
// to nothing shown; for settings takes back a shortcut its recorder let go; for tutorial the pad
// no longer holds the strokes. Best effort.
void hide_window(app::AppHandle& app, const app::Services& services, std::string_view window);

// The summon shortcut: dismisses the overlay when main is visible, else summons the dial.
void toggle_overlay(app::AppHandle& app, const app::Services& services, unsigned long event_time);

// Closes the overlay; brings back the normal window the dial covered, or else activates the
// application that was in front when the dial opened, but only after the dial and only when no
// action has taken the focus since.
void dismiss_overlay(app::AppHandle& app, const app::Services& services,
                     unsigned long event_time = 0);

// When the dial shows: hides it and activates the application that was in front when it opened.
// Answers that application's id when it was activated, none otherwise (and when the dial was not
// showing, without touching any window).
std::optional<std::string> hand_focus_back(app::AppHandle& app, const app::Services& services);

}  // namespace gyrolune::surfaces
