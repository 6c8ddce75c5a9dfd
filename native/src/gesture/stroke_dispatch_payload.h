// The payload of every "gesture-stroke" event: {"phase", "points", "origin", "gesture", "label"}.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gesture/stroke_dispatch_event.h"

namespace gyrolune::gesture {

struct StrokePayload {
    std::string phase;             // "begin", "move" or "end"
    std::vector<InkPoint> points;  // begin: the ink so far; move: one point; end: none
    InkPoint origin;  // begin: the logical top-left of the overlay's monitor; else (0, 0)
    std::optional<std::string> gesture;  // end: the recognised id
    std::optional<std::string> label;    // end: the bound action's label

    // Compact JSON, keys in the order above; coordinates as floating numbers (0 is 0.0).
    std::string serialize() const;

    static StrokePayload begin(std::vector<InkPoint> ink, InkPoint origin);
    static StrokePayload move(InkPoint point);
    static StrokePayload end(std::optional<std::string> gesture, std::optional<std::string> label);
};

}  // namespace gyrolune::gesture
