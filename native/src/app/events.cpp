#include "app/events.h"

#include "json/write.h"
#include "settings/write.h"

namespace gyrolune::app {
namespace {

std::string json_text(std::string_view text) {
    std::string out;
    json::append_string(out, text);
    return out;
}

// {"<first>":<a>,"<second>":<b>} with two texts.
std::string two_texts(std::string_view first, std::string_view a, std::string_view second,
                      std::string_view b) {
    std::string out = "{";
    json::append_string(out, first);
    out += ':';
    json::append_string(out, a);
    out += ',';
    json::append_string(out, second);
    out += ':';
    json::append_string(out, b);
    out += '}';
    return out;
}

}  // namespace

void emit_settings_updated(platform::Host& host, const settings::Settings& settings) {
    host.emit_all(kSettingsUpdated, settings::serialize(settings));
}

std::string_view window_of_surface(std::string_view surface) {
    if (surface == "dial") return platform::kMainWindow;
    if (surface == "settings") return platform::kSettingsWindow;
    if (surface == "tutorial") return platform::kTutorialWindow;
    return {};
}

Status emit_surface_opened(platform::Host& host, std::string_view surface) {
    const std::string_view window = window_of_surface(surface);
    if (window.empty()) return fail("unknown surface: " + std::string(surface));
    host.emit_to(window, kSurfaceOpened, json_text(surface));
    return ok_status();
}

void emit_surface_restoring(platform::Host& host, std::string_view surface) {
    host.emit_all(kSurfaceRestoring, json_text(surface));
}

void emit_gesture_stroke(platform::Host& host, std::string stroke_payload_json) {
    host.emit_all(kGestureStroke, std::move(stroke_payload_json));
}

void emit_debug_hud(platform::Host& host) {
    host.emit_all(kDebugHud, "null");
}

void emit_update_available(platform::Host& host, const UpdateInfo& info) {
    host.emit_all(kUpdateAvailable, serialize_update_info(info));
}

void emit_glass_changed(platform::Host& host) {
    host.emit_all(kGlassChanged, "null");
}

void emit_overlay_notice(platform::Host& host, std::string_view title, std::string_view line) {
    host.emit_to(platform::kMainWindow, kOverlayNotice, two_texts("title", title, "line", line));
}

void emit_settings_kept_aside(platform::Host& host, std::string_view copy, std::string_view kind) {
    host.emit_to(platform::kSettingsWindow, kSettingsKeptAside,
                 two_texts("copy", copy, "kind", kind));
}

}  // namespace gyrolune::app
