// The part of the screen the ink overlay covers while a stroke is drawn: the monitor it was shown
// over, grown by every monitor the stroke goes on to cross, so that the ink is drawn wherever the
// stroke goes and not only on the monitor where it began.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "app/handle.h"
#include "gesture/stroke_dispatch_events.h"
#include "platform/host.h"

namespace gyrolune::surfaces {

class InkReach {
  public:
    // Main thread: the overlay shows the ink of `stroke`, `ink` so far, over `area` (physical, one
    // monitor at first; its scale converts the stroke's logical points).
    void shown(gesture::StrokeId stroke, std::vector<gesture::InkPoint> ink,
               const platform::Monitor& area);
    // Stroke worker: keeps a further point of `stroke` (also before shown() for it). True when it
    // lies outside the covered area and no widening is under way yet: the caller then hands
    // widen_ink_overlay to the main thread.
    bool add(gesture::StrokeId stroke, gesture::InkPoint point);

    struct Snapshot {
        std::vector<gesture::InkPoint> ink;
        platform::Monitor area;
    };
    // Main thread: the points and the area of `stroke`, ending the widening under way; none when
    // the overlay has moved on to another stroke or was never laid over a monitor.
    std::optional<Snapshot> take(gesture::StrokeId stroke);
    // Main thread: the overlay now covers `area`.
    void widened(gesture::StrokeId stroke, const platform::Monitor& area);

  private:
    std::mutex mu_;
    gesture::StrokeId stroke_ = 0;
    std::vector<gesture::InkPoint> ink_;
    std::optional<platform::Monitor> area_;
    bool widening_ = false;
};

// The smallest rectangle holding `area` and `monitor` (physical), at `area`'s scale.
platform::Monitor union_of(const platform::Monitor& area, const platform::Monitor& monitor);

// Main thread. While the overlay still shows the ink of `stroke`: grows it over every monitor a
// point of the stroke lies on, and sends the "begin" payload again with all its points and the new
// origin, so the page draws the whole stroke in the larger view.
void widen_ink_overlay(app::AppHandle& app, InkReach& reach, gesture::StrokeId stroke);

}  // namespace gyrolune::surfaces
