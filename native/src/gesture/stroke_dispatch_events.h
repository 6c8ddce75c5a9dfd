// What the stroke worker does with each StrokeEvent: the ink overlay when a stroke is announced,
// "gesture-stroke" events with its further points, and at its end the outcome for the page, the
// ink watchdog and the bound action, which runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "actions/action_id.h"
#include "app/handle.h"
#include "gesture/stroke_dispatch.h"
#include "gesture/stroke_dispatch_event.h"
#include "util/result.h"

namespace gyrolune::gesture {

// Numbers the announced strokes of a run, from 1, so the ink surface can tell a newer stroke's ink
// from the one a watchdog was armed for.
using StrokeId = std::uint64_t;

// The ink overlay's side of a stroke.
struct InkSurface {
    // Main thread: shows the overlay as the ink of stroke `stroke` and sends the "begin" payload
    // with these points, or yields to an open dial.
    std::function<void(app::AppHandle&, std::vector<InkPoint> ink, StrokeId stroke)>
        show_ink_overlay;
    // Stroke worker thread, at the end of every stroke whose end reaches the page: arms the
    // watchdog that hides the ink of `stroke` should the page fail to dismiss it. Must not block.
    std::function<void(app::AppHandle&, StrokeId stroke)> start_watchdog;
    // Stroke worker thread, at every further point of a stroke whose ink is shown: lets the
    // overlay follow the stroke onto the monitors it crosses. Must not block. May be empty.
    std::function<void(app::AppHandle&, InkPoint point, StrokeId stroke)> follow_ink;
};

// Runs an action id on the main thread: the outcome text, or the error text.
using ActionRunner = std::function<Result<std::string>(app::AppHandle&, const std::string& action)>;

struct StrokeServices {
    InkSurface ink;
    ActionRunner run_action;
    actions::AppNamer name_app;  // names a bound application in the badge; empty: its file stem
    LineSink log;                // empty: the app log
    LineSink print_error;        // empty: standard error
};

// What the worker remembers between the events of one stroke.
struct StrokeProgress {
    StrokeId stroke = 0;     // the latest announced stroke
    bool ink_shown = false;  // its ink went to the overlay (gestures were on at its announcement)
    bool on_pad = false;     // it was announced with the pointer on the tutorial's practice pad
};

// The stroke handler of one event, on the stroke worker thread. A stroke announced while the
// pointer is on the tutorial's practice pad (app::PointerOnTutorialPad) is the pad's, which judges
// it itself: nothing of it goes to the overlay or the page, and its end runs no action.
void handle_stroke_event(app::AppHandle& app, const StrokeServices& services,
                         StrokeProgress& progress, const StrokeEvent& event);

// The bound action of an ended stroke: its id, the recognised gesture, the label the page was sent
// and the stroke's centroid.
struct BoundAction {
    std::string action;
    std::string gesture;
    std::string label;
    InkPoint centroid;
};

// Main thread: runs the bound action and logs its outcome; a failure also goes to the page as a
// "failed" stroke payload, so its badge shows the error. The summon anchor set for this stroke
// (`centroid`) is cleared again unless the action opened the dial, so a later summon by shortcut
// opens at the pointer.
void run_bound_action(app::AppHandle& app, const StrokeServices& services,
                      const BoundAction& bound);

// The stroke handler that setup gives the stroke listener: handle_stroke_event with its own
// progress. The ink surface's two steps and the action runner are required: a missing one stops
// the process with a message naming it.
StrokeHandler make_stroke_handler(app::AppHandle app, StrokeServices services);

}  // namespace gyrolune::gesture
