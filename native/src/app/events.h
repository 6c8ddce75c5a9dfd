// The nine events the core sends to the page, each with its compact JSON payload and its
// receivers. Callable from any thread: the host delivers them on the main thread in call order.
#pragma once

#include <string>
#include <string_view>

#include "app/update_info.h"
#include "platform/host.h"
#include "settings/settings.h"
#include "util/result.h"

namespace gyrolune::app {

inline constexpr std::string_view kSettingsUpdated = "settings-updated";
inline constexpr std::string_view kSurfaceOpened = "surface-opened";
inline constexpr std::string_view kSurfaceRestoring = "surface-restoring";
inline constexpr std::string_view kGestureStroke = "gesture-stroke";
inline constexpr std::string_view kDebugHud = "debug-hud";
inline constexpr std::string_view kUpdateAvailable = "update-available";
inline constexpr std::string_view kGlassChanged = "glass-changed";
inline constexpr std::string_view kOverlayNotice = "overlay-notice";
inline constexpr std::string_view kSettingsKeptAside = "settings-kept-aside";

// "settings-updated" with the full settings, to every window.
void emit_settings_updated(platform::Host& host, const settings::Settings& settings);

// "settings-kept-aside" with {"copy","kind"}, only to settings: a settings file that a save
// replaced was kept beside it as `copy`, for the reason `kind` ("outside-edit", "invalid",
// "unknown-keys", "too-large", "unreadable"), and the window says so.
void emit_settings_kept_aside(platform::Host& host, std::string_view copy, std::string_view kind);

// "surface-opened" with the surface name, only to that surface's window: "dial" to main, "settings"
// to settings, "tutorial" to tutorial. Any other name is refused and nothing is sent.
Status emit_surface_opened(platform::Host& host, std::string_view surface);

// The window that shows `surface` ("dial" → "main"), or empty for an unknown surface.
std::string_view window_of_surface(std::string_view surface);

// "surface-restoring" with the surface coming back ("settings" or "tutorial"), to every window.
void emit_surface_restoring(platform::Host& host, std::string_view surface);

// "gesture-stroke" with a stroke payload already written in its compact form, to every window.
void emit_gesture_stroke(platform::Host& host, std::string stroke_payload_json);

// "debug-hud" with null, to every window.
void emit_debug_hud(platform::Host& host);

// "update-available" with the update, to every window.
void emit_update_available(platform::Host& host, const UpdateInfo& info);

// "glass-changed" with null, to every window: native glass came or went, and each page asks
// glass_support again.
void emit_glass_changed(platform::Host& host);

// "overlay-notice" with {"title","line"}, only to main: the overlay shows them in the launch
// notice's place (a failure that came after the overlay left the screen).
void emit_overlay_notice(platform::Host& host, std::string_view title, std::string_view line);

}  // namespace gyrolune::app
