#include <optional>

#include "json/write.h"
#include "surfaces/summon.h"

namespace gyrolune::surfaces {
namespace {

// The window's current monitor, else the primary one.
std::optional<platform::Monitor> reference_monitor(platform::Host& host, std::string_view window) {
    if (auto current = host.current_monitor(window); current.ok()) return current.value();
    return host.primary_monitor();
}

// A scale factor the division can use; a platform that reports none (or nonsense) means 1.
double usable_scale(double scale) {
    return scale > 0 && scale < 1e6 ? scale : 1.0;
}

}  // namespace

SummonPoint summon_pos(platform::Host& host, std::string_view window, app::SummonAnchor& anchor) {
    const std::optional<platform::Monitor> monitor = reference_monitor(host, window);
    SummonPoint origin;
    if (monitor) {
        const double scale = usable_scale(monitor->scale_factor);
        origin = {monitor->position.x / scale, monitor->position.y / scale};
    }

    SummonPoint point;
    if (const std::optional<app::LogicalPoint> taken = anchor.exchange(std::nullopt)) {
        point = {taken->x, taken->y};
    } else {
        const auto pointer = host.cursor_position();
        if (!pointer.ok()) return {-1, -1};
        const double scale = monitor ? usable_scale(monitor->scale_factor) : 1.0;
        point = {pointer.value().x / scale, pointer.value().y / scale};
    }
    return {point.x - origin.x, point.y - origin.y};
}

std::string serialize_summon_point(const SummonPoint& p) {
    std::string out = "[";
    json::append_f64(out, p.x);
    out += ',';
    json::append_f64(out, p.y);
    out += ']';
    return out;
}

}  // namespace gyrolune::surfaces
