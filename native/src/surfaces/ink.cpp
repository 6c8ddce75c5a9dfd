#include "surfaces/ink.h"

#include <cstdio>
#include <string>

#include "app/events.h"
#include "app/state.h"
#include "gesture/stroke_dispatch_payload.h"
#include "log/log.h"
#include "surfaces/dial_exit.h"
#include "surfaces/monitors.h"
#include "surfaces/surfaces.h"

namespace gyrolune::surfaces {

using platform::kMainWindow;

void show_ink_overlay(app::AppHandle& app, const app::Services& services, InkGeneration& generation,
                      std::vector<gesture::InkPoint> ink, gesture::StrokeId stroke,
                      InkReach* reach) {
    if (!window_exists(app, kMainWindow)) return;
    bool dial_open = false;
    {
        auto mode = app.state.overlay_state.lock();
        dial_open = overlay_mode(*mode) == app::kOverlayDial;
        if (!dial_open) *mode = app::kOverlayInkOrNotice;
    }
    if (dial_open) {
        gesture::log_line(kInkYieldingLine);
        return;
    }
    generation.shown(stroke);
    gesture::log_line(kInkShowingLine);

    platform::Host& host = app.host();
    if (services.clear_glass)
        host.run_on_main([clear = services.clear_glass] { clear(kMainWindow); });

    const std::optional<platform::Monitor> monitor = cursor_monitor(host, kMainWindow);
    gesture::InkPoint origin{};
    if (monitor) {
        origin = {monitor->position.x / monitor->scale_factor,
                  monitor->position.y / monitor->scale_factor};
    }
    if (reach && monitor) reach->shown(stroke, ink, *monitor);
    // The page hears of the stroke before the window moves, so it draws the ink at once.
    app::emit_gesture_stroke(host,
                             gesture::StrokePayload::begin(std::move(ink), origin).serialize());
    if (monitor) fit_window_to(host, kMainWindow, *monitor);

    (void)host.set_focusable(kMainWindow, false);
    (void)host.set_click_through(kMainWindow, true);
    (void)host.show(kMainWindow);
}

void run_ink_watchdog(app::AppHandle app, const app::Services& services,
                      std::shared_ptr<const InkGeneration> generation, gesture::StrokeId stroke) {
    app.platform.clock().sleep_for(kInkWatchdogDelay);
    if (app.state.overlay_state.get() != app::kOverlayInkOrNotice) return;
    if (!generation->not_newer_than(stroke)) return;
    app.host().run_on_main([app, services, generation, stroke]() mutable {
        force_hide_ink(app, services, *generation, stroke);
    });
}

void watchdog_hide_ink(app::AppHandle& app, const app::Services& services,
                       std::shared_ptr<const InkGeneration> generation, gesture::StrokeId stroke) {
    app.platform.executor().spawn([app, services, generation = std::move(generation), stroke] {
        run_ink_watchdog(app, services, generation, stroke);
    });
}

void force_hide_ink(app::AppHandle& app, const app::Services& services,
                    const InkGeneration& generation, gesture::StrokeId stroke) {
    // The dial may have been summoned, or a newer stroke begun, since the watchdog looked.
    if (app.state.overlay_state.get() != app::kOverlayInkOrNotice) return;
    if (!generation.not_newer_than(stroke)) return;
    const std::string line = std::string(kInkForcedHideText) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    dismiss_overlay(app, services);
}

gesture::InkSurface make_ink_surface(const app::Services& services) {
    auto generation = std::make_shared<InkGeneration>();
    auto reach = std::make_shared<InkReach>();
    gesture::InkSurface surface;
    surface.show_ink_overlay = [services, generation, reach](app::AppHandle& app,
                                                             std::vector<gesture::InkPoint> ink,
                                                             gesture::StrokeId stroke) {
        show_ink_overlay(app, services, *generation, std::move(ink), stroke, reach.get());
    };
    surface.follow_ink = [reach](app::AppHandle& app, gesture::InkPoint point,
                                 gesture::StrokeId stroke) {
        if (!reach->add(stroke, point)) return;
        app.host().run_on_main(
            [app, reach, stroke]() mutable { widen_ink_overlay(app, *reach, stroke); });
    };
    surface.start_watchdog = [services, generation](app::AppHandle& app, gesture::StrokeId stroke) {
        watchdog_hide_ink(app, services, generation, stroke);
    };
    return surface;
}

}  // namespace gyrolune::surfaces
