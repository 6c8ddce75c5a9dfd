#include "gesture/stroke_dispatch_events.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "actions/action_id.h"
#include "app/events.h"
#include "app/state.h"
#include "gesture/stroke_dispatch_payload.h"
#include "log/log.h"

namespace gyrolune::gesture {
namespace {

void log_to(const StrokeServices& services, std::string_view line) {
    if (services.log) {
        services.log(line);
    } else {
        log_line(line);
    }
}

void error_to(const StrokeServices& services, std::string_view line) {
    if (services.print_error) {
        services.print_error(line);
    } else {
        print_error_line(line);
    }
}

bool gestures_enabled(app::AppHandle& app) {
    return app.state.settings.lock()->gestureEnabled;
}

void begin(app::AppHandle& app, const StrokeServices& services, StrokeProgress& progress,
           const StrokeEvent::Begin& b) {
    progress.stroke += 1;
    progress.on_pad = app.state.pointer_on_tutorial_pad.get();
    progress.ink_shown = !progress.on_pad && gestures_enabled(app);
    if (!progress.ink_shown || !services.ink.show_ink_overlay) return;
    app.host().run_on_main(
        [app, show = services.ink.show_ink_overlay, ink = b.ink,
         stroke = progress.stroke]() mutable { show(app, std::move(ink), stroke); });
}

void move(app::AppHandle& app, const StrokeServices& services, const StrokeProgress& progress,
          const StrokeEvent::Move& m) {
    // Another stroke's ink may still be on screen: the pad's points must not join it.
    if (progress.on_pad) return;
    app::emit_gesture_stroke(app.host(), StrokePayload::move(m.point).serialize());
    if (progress.ink_shown && services.ink.follow_ink)
        services.ink.follow_ink(app, m.point, progress.stroke);
}

void end(app::AppHandle& app, const StrokeServices& services, StrokeProgress& progress,
         const StrokeEvent::End& e) {
    if (std::exchange(progress.on_pad, false)) {
        progress.ink_shown = false;
        log_to(services, "stroke on the tutorial's practice pad; left to the pad");
        return;
    }
    const settings::Settings current = app.state.settings.get();
    const bool ink_shown = std::exchange(progress.ink_shown, false);
    const auto start_watchdog = [&] { services.ink.start_watchdog(app, progress.stroke); };

    if (!current.gestureEnabled) {
        // Gestures were switched off while this stroke was drawn: its ink is on screen, so the page
        // still hears that it ended (with nothing recognised) and the watchdog is armed.
        if (ink_shown) {
            app::emit_gesture_stroke(app.host(),
                                     StrokePayload::end(std::nullopt, std::nullopt).serialize());
            start_watchdog();
        }
        return;
    }

    std::optional<std::string> action;
    std::optional<std::string> label;
    if (e.gesture) {
        const auto found = current.gestureBindings.find(*e.gesture);
        if (found != current.gestureBindings.end() && !found->second.empty()) {
            action = found->second;
            label = actions::action_label(*action, app.app_form, services.name_app);
        }
    }

    app::emit_gesture_stroke(app.host(), StrokePayload::end(e.gesture, label).serialize());
    start_watchdog();

    if (!action) {
        if (e.gesture) log_to(services, "stroke recognized but unbound; nothing to run");
        return;
    }
    log_to(services, "dispatching action: " + *action);
    app.state.summon_anchor.set(app::LogicalPoint{e.centroid.x, e.centroid.y});
    app.host().run_on_main(
        [app, services, bound = BoundAction{*action, *e.gesture, *label, e.centroid}]() mutable {
            run_bound_action(app, services, bound);
        });
}

[[noreturn]] void missing(const char* what) {
    std::fprintf(stderr, "GyroLune: the stroke handler was given no %s\n", what);
    std::abort();
}

}  // namespace

void handle_stroke_event(app::AppHandle& app, const StrokeServices& services,
                         StrokeProgress& progress, const StrokeEvent& event) {
    if (const auto* b = std::get_if<StrokeEvent::Begin>(&event.step)) {
        begin(app, services, progress, *b);
    } else if (const auto* m = std::get_if<StrokeEvent::Move>(&event.step)) {
        move(app, services, progress, *m);
    } else if (const auto* e = std::get_if<StrokeEvent::End>(&event.step)) {
        end(app, services, progress, *e);
    }
}

void run_bound_action(app::AppHandle& app, const StrokeServices& services,
                      const BoundAction& bound) {
    const Result<std::string> outcome = services.run_action(app, bound.action);
    const InkPoint centroid = bound.centroid;
    if (outcome.ok()) {
        log_to(services, "action done: " + outcome.value());
    } else {
        log_to(services, "action FAILED: " + outcome.error());
        error_to(services, "GyroLune: 手势动作失败：" + outcome.error());
        app::emit_gesture_stroke(
            app.host(),
            StrokePayload::failed(bound.gesture, bound.label, outcome.error()).serialize());
    }
    if (outcome.ok() && outcome.value() == "dial") return;
    // The dial did not open, so nothing took the anchor; a later summon must not open at this
    // stroke. An anchor a newer stroke has set meanwhile stays.
    auto anchor = app.state.summon_anchor.lock();
    if (*anchor && **anchor == app::LogicalPoint{centroid.x, centroid.y}) anchor->reset();
}

StrokeHandler make_stroke_handler(app::AppHandle app, StrokeServices services) {
    if (!services.ink.show_ink_overlay) missing("ink overlay");
    if (!services.ink.start_watchdog) missing("ink watchdog");
    if (!services.run_action) missing("action runner");
    auto progress = std::make_shared<StrokeProgress>();
    return [app, services = std::move(services), progress](const StrokeEvent& event) mutable {
        handle_stroke_event(app, services, *progress, event);
    };
}

}  // namespace gyrolune::gesture
