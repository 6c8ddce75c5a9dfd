// The payload of every "gesture-stroke" event: {"phase", "points", "origin", "gesture", "label"},
// and "error" after them in a "failed" one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gesture/stroke_dispatch_event.h"

namespace gyrolune::gesture {

struct StrokePayload {
    std::string phase;             // "begin", "move", "end" or "failed" (the bound action failed)
    std::vector<InkPoint> points;  // begin: the ink so far; move: one point; end: none
    InkPoint origin;  // begin: the logical top-left of the overlay's monitor; else (0, 0)
    std::optional<std::string> gesture;  // end, failed: the recognised id
    std::optional<std::string> label;    // end, failed: the bound action's label
    std::optional<std::string> error;    // failed: the action's error text (the only key when set)

    // Compact JSON, keys in the order above, "error" only when set; coordinates as floating
    // numbers (0 is 0.0).
    std::string serialize() const;

    static StrokePayload begin(std::vector<InkPoint> ink, InkPoint origin);
    static StrokePayload move(InkPoint point);
    static StrokePayload end(std::optional<std::string> gesture, std::optional<std::string> label);
    // Sent after the "end" of a bound gesture whose action then failed, with the same gesture and
    // label: the page turns the badge it shows into the error.
    static StrokePayload failed(std::string gesture, std::string label, std::string error);
};

}  // namespace gyrolune::gesture
