#include "surfaces/monitors.h"

namespace gyrolune::surfaces {

bool monitor_contains(const platform::Monitor& m, platform::PhysicalPoint p) {
    // 64-bit sums: a monitor at the far edge of the 32-bit space must not wrap around.
    const long long right = static_cast<long long>(m.position.x) + m.size.width;
    const long long bottom = static_cast<long long>(m.position.y) + m.size.height;
    return m.position.x <= p.x && p.x < right && m.position.y <= p.y && p.y < bottom;
}

std::optional<platform::Monitor> cursor_monitor(platform::Host& host, std::string_view window) {
    const auto pointer = host.cursor_position();
    const std::vector<platform::Monitor> monitors = host.monitors();
    if (pointer.ok()) {
        for (const auto& m : monitors) {
            if (monitor_contains(m, pointer.value())) return m;
        }
    }
    if (auto current = host.current_monitor(window); current.ok()) return current.value();
    return host.primary_monitor();
}

void fit_window_to(platform::Host& host, std::string_view window,
                   const platform::Monitor& monitor) {
    const auto position = host.outer_position(window);
    if (!position.ok() || !(position.value() == monitor.position)) {
        (void)host.set_position(window, monitor.position);
    }
    const auto size = host.inner_size(window);
    if (!size.ok() || !(size.value() == monitor.size)) {
        (void)host.set_size(window, monitor.size);
    }
}

}  // namespace gyrolune::surfaces
