// One step of a stroke as the event-tap thread hands it to the stroke worker: the announcement with
// the ink so far, each further ink point, and the end with what was recognised.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/event_source.h"

namespace gyrolune::gesture {

// A pointer location of the live ink, in global logical points.
using InkPoint = platform::LogicalPoint;

struct StrokeEvent {
    // The stroke was announced: every ink point so far, the first being the location at the press.
    struct Begin {
        std::vector<InkPoint> ink;
        bool operator==(const Begin&) const = default;
    };
    // One further ink point of an announced stroke.
    struct Move {
        InkPoint point;
        bool operator==(const Move&) const = default;
    };
    // The announced stroke ended: the recognised gesture id (none when not recognised) and the
    // centroid of its ink points.
    struct End {
        std::optional<std::string> gesture;
        InkPoint centroid;
        bool operator==(const End&) const = default;
    };

    std::variant<Begin, Move, End> step;
    bool operator==(const StrokeEvent&) const = default;
};

}  // namespace gyrolune::gesture
