// The overlay as the live ink of a system-wide stroke: shown click-through and unfocused over the
// monitor under the pointer, never over the dial, and hidden by a watchdog when the page fails to
// dismiss it after the stroke ended.
//
// Each announced stroke carries a number (its generation, growing through the run). The overlay
// remembers which stroke's ink it was last given, so a watchdog armed for one stroke never hides
// the ink of a newer stroke that is being drawn.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

#include "app/handle.h"
#include "app/services.h"
#include "gesture/stroke_dispatch_events.h"
#include "surfaces/ink_reach.h"

namespace gyrolune::surfaces {

inline constexpr std::string_view kInkYieldingLine = "ink overlay: dial open, yielding";
inline constexpr std::string_view kInkShowingLine = "ink overlay: showing";
inline constexpr std::string_view kInkForcedHideText = "GyroLune: 笔迹浮层超时未收起，强制隐藏";

// How long after a stroke's end the watchdog looks at the overlay.
inline constexpr std::chrono::nanoseconds kInkWatchdogDelay =
    std::chrono::seconds(2) + std::chrono::milliseconds(500);

// The stroke whose ink the overlay was last given (0: none yet). Read from any thread.
class InkGeneration {
  public:
    void shown(gesture::StrokeId stroke) { latest_.store(stroke, std::memory_order_release); }
    gesture::StrokeId latest() const { return latest_.load(std::memory_order_acquire); }
    // True when no stroke newer than `stroke` has put its ink on the overlay.
    bool not_newer_than(gesture::StrokeId stroke) const { return latest() <= stroke; }

  private:
    std::atomic<gesture::StrokeId> latest_{0};
};

// Main thread. Shows main as the ink of `stroke` and sends the "begin" stroke event with the ink
// points and the logical top-left of the monitor under the pointer; when the dial is showing, logs
// that the ink yields and does nothing else. Without a main window the points are dropped. `reach`,
// when given, learns the monitor the ink was laid over, to follow the stroke beyond it.
void show_ink_overlay(app::AppHandle& app, const app::Services& services, InkGeneration& generation,
                      std::vector<gesture::InkPoint> ink, gesture::StrokeId stroke,
                      InkReach* reach = nullptr);

// Any thread; does not block. Starts one thread that, 2.5 s later, hands force_hide_ink for
// `stroke` to the main thread when the overlay is still in the ink or notice mode.
void watchdog_hide_ink(app::AppHandle& app, const app::Services& services,
                       std::shared_ptr<const InkGeneration> generation, gesture::StrokeId stroke);

// The watchdog thread's body (sleeps on the application's clock).
void run_ink_watchdog(app::AppHandle app, const app::Services& services,
                      std::shared_ptr<const InkGeneration> generation, gesture::StrokeId stroke);

// Main thread. Dismisses an overlay the page left on screen after `stroke` ended, with a line on
// standard error. Looks again first: a dial summoned since the watchdog's check, or the ink of a
// newer stroke, stays.
void force_hide_ink(app::AppHandle& app, const app::Services& services,
                    const InkGeneration& generation, gesture::StrokeId stroke);

// The ink surface the stroke handler drives, sharing one generation between showing and the
// watchdogs, and one reach between showing and following the stroke across monitors. The services
// are copied.
gesture::InkSurface make_ink_surface(const app::Services& services);

}  // namespace gyrolune::surfaces
