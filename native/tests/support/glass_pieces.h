// Glass pieces for the glass tests and benchmarks.
#pragma once

#include "platform/glass.h"

namespace gyrolune::testing {

// A round piece centred on (cx, cy), a bead or a hub, in logical pixels.
inline platform::GlassPiece disc(double cx, double cy, double r) {
    platform::GlassPiece p;
    p.x = cx - r;
    p.y = cy - r;
    p.width = p.height = 2 * r;
    p.corner_radius = r;
    return p;
}

}  // namespace gyrolune::testing
