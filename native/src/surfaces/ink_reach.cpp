#include "surfaces/ink_reach.h"

#include <algorithm>
#include <cmath>

#include "app/events.h"
#include "app/state.h"
#include "gesture/stroke_dispatch_payload.h"
#include "surfaces/monitors.h"

namespace gyrolune::surfaces {
namespace {

platform::PhysicalPoint physical(gesture::InkPoint p, double scale) {
    return {static_cast<int>(std::floor(p.x * scale)), static_cast<int>(std::floor(p.y * scale))};
}

}  // namespace

void InkReach::shown(gesture::StrokeId stroke, std::vector<gesture::InkPoint> ink,
                     const platform::Monitor& area) {
    std::lock_guard lock(mu_);
    if (stroke < stroke_) return;
    // Points the worker kept before the main thread got here follow the announced ones.
    if (stroke == stroke_) ink.insert(ink.end(), ink_.begin(), ink_.end());
    stroke_ = stroke;
    ink_ = std::move(ink);
    area_ = area;
    widening_ = false;
}

bool InkReach::add(gesture::StrokeId stroke, gesture::InkPoint point) {
    std::lock_guard lock(mu_);
    if (stroke < stroke_) return false;
    if (stroke > stroke_) {  // the overlay has not been shown for it yet
        stroke_ = stroke;
        ink_.clear();
        area_.reset();
        widening_ = false;
    }
    ink_.push_back(point);
    if (!area_ || widening_ || monitor_contains(*area_, physical(point, area_->scale_factor)))
        return false;
    widening_ = true;
    return true;
}

std::optional<InkReach::Snapshot> InkReach::take(gesture::StrokeId stroke) {
    std::lock_guard lock(mu_);
    if (stroke != stroke_ || !area_) return std::nullopt;
    widening_ = false;
    return Snapshot{ink_, *area_};
}

void InkReach::widened(gesture::StrokeId stroke, const platform::Monitor& area) {
    std::lock_guard lock(mu_);
    if (stroke == stroke_) area_ = area;
}

platform::Monitor union_of(const platform::Monitor& area, const platform::Monitor& monitor) {
    const long long left = std::min(area.position.x, monitor.position.x);
    const long long top = std::min(area.position.y, monitor.position.y);
    const long long right =
        std::max<long long>(static_cast<long long>(area.position.x) + area.size.width,
                            static_cast<long long>(monitor.position.x) + monitor.size.width);
    const long long bottom =
        std::max<long long>(static_cast<long long>(area.position.y) + area.size.height,
                            static_cast<long long>(monitor.position.y) + monitor.size.height);
    return {area.name,
            {static_cast<int>(left), static_cast<int>(top)},
            {static_cast<int>(right - left), static_cast<int>(bottom - top)},
            area.scale_factor};
}

void widen_ink_overlay(app::AppHandle& app, InkReach& reach, gesture::StrokeId stroke) {
    std::optional<InkReach::Snapshot> taken = reach.take(stroke);
    if (!taken || app.state.overlay_state.get() != app::kOverlayInkOrNotice) return;
    platform::Host& host = app.host();
    platform::Monitor area = taken->area;
    const double scale = area.scale_factor > 0 ? area.scale_factor : 1.0;
    const std::vector<platform::Monitor> monitors = host.monitors();
    for (const gesture::InkPoint& p : taken->ink) {
        const platform::PhysicalPoint at = physical(p, scale);
        if (monitor_contains(area, at)) continue;
        for (const platform::Monitor& m : monitors) {
            if (monitor_contains(m, at)) area = union_of(area, m);
        }
    }
    if (area == taken->area) return;  // off every monitor: nothing more to cover
    reach.widened(stroke, area);
    const gesture::InkPoint origin{area.position.x / scale, area.position.y / scale};
    // As at the stroke's beginning: the page hears first, then the window grows.
    app::emit_gesture_stroke(
        host, gesture::StrokePayload::begin(std::move(taken->ink), origin).serialize());
    fit_window_to(host, platform::kMainWindow, area);
}

}  // namespace gyrolune::surfaces
