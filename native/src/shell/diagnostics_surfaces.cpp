// Diagnostic surfaces: GYROLUNE_DEBUG_OPEN opens the listed surfaces by themselves after start.
#include <cstdlib>

#include "app/events.h"
#include "app/state.h"
#include "shell/diagnostics.h"
#include "surfaces/monitors.h"
#include "surfaces/surfaces.h"
#include "text/utf8.h"

namespace gyrolune::shell {
namespace {

constexpr std::string_view kSurfaceNames[] = {"dial", "hud", "none", "settings", "tutorial"};

bool is_surface_entry(std::string_view entry) {
    for (std::string_view name : kSurfaceNames) {
        if (entry == name) return true;
    }
    return false;
}

template <class F>
void for_each_entry(std::string_view list, F&& f) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        f(list.substr(start,
                      comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return;
        start = comma + 1;
    }
}

// Bottom-right corner of the window's monitor, 28 points from the right edge and 84 from the
// bottom.
void place_in_corner(platform::Host& host, std::string_view window) {
    const Result<platform::Monitor> monitor = host.current_monitor(window);
    const Result<platform::PhysicalSize> size = host.outer_size(window);
    if (!monitor.ok() || !size.ok()) return;
    const int m = static_cast<int>(28.0 * monitor->scale_factor);
    const platform::PhysicalPoint at{
        monitor->position.x + monitor->size.width - size->width - m,
        monitor->position.y + monitor->size.height - size->height - 3 * m};
    (void)host.set_position(window, at);
}

}  // namespace

std::optional<std::string> debug_surface_list(std::optional<std::string_view> value) {
    if (!value || value->empty() || !utf8::is_valid(*value)) return std::nullopt;
    bool valid = true;
    for_each_entry(*value,
                   [&](std::string_view entry) { valid = valid && is_surface_entry(entry); });
    if (!valid) return std::nullopt;
    return std::string(*value);
}

std::optional<std::string> debug_surface() {
    const char* value = std::getenv(std::string(kDebugOpenVariable).c_str());
    return debug_surface_list(value ? std::optional<std::string_view>(value) : std::nullopt);
}

void debug_show(app::AppHandle& app, std::string_view name) {
    const bool dial = name == "dial";
    const bool hud = name == "hud";
    const std::string_view label = dial || hud ? platform::kMainWindow : name;
    if (!surfaces::window_exists(app, label)) return;
    platform::Host& host = app.host();

    if (dial || hud) {
        app.state.overlay_state.set(hud ? app::kOverlayInkOrNotice : app::kOverlayDial);
        if (auto monitor = surfaces::cursor_monitor(host, label))
            surfaces::fit_window_to(host, label, *monitor);
        (void)host.set_focusable(label, false);
        (void)host.set_click_through(label, true);
    } else {
        place_in_corner(host, label);
        (void)host.set_always_on_top(label, true);
    }
    (void)host.show(label);

    if (hud) {
        app::emit_debug_hud(host);
    } else {
        (void)app::emit_surface_opened(host, name);
    }
}

void debug_open_surfaces(app::AppHandle app, std::string list) {
    platform::Clock& clock = app.platform.clock();
    clock.sleep_for(kDebugOpenDelay);
    for_each_entry(list, [&](std::string_view entry) {
        if (entry == "none") return;
        // Windows are driven on the main thread only; the toolkit is not thread-safe.
        app.host().run_on_main(
            [app, name = std::string(entry)]() mutable { debug_show(app, name); });
        clock.sleep_for(kDebugOpenPause);
    });
}

void start_debug_open_surfaces(app::AppHandle& app, std::string list) {
    app.platform.executor().spawn(
        [app, list = std::move(list)] { debug_open_surfaces(app, list); });
}

}  // namespace gyrolune::shell
