// The shapes of a glass scene on a cairo context: each piece's rounded rectangle or band, kept
// within bounds a context can draw, and the scene turned into the rectangles of the blur region
// (device pixels of the window, never outside it).
#pragma once

#include <cairo.h>

#include <optional>
#include <vector>

#include "platform/glass.h"

namespace gyrolune::platform::linux_host {

// One rectangle of the blur region, device pixels relative to the window's client area.
struct BlurRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const BlurRect&) const = default;
};

// The piece with every coordinate brought within reach of a window of `width` x `height`
// (logical pixels): a piece far larger or farther away than the window could show is cut down
// to a size cairo still draws; sizes, radii and band widths are at least 0. Nothing when a value
// is not a finite number.
std::optional<GlassPiece> bounded_piece(const GlassPiece& piece, double width, double height);

// Fills (a rounded rectangle) or strokes (a band) the piece with the context's source, shrunk by
// `inset` on every side. The piece should be bounded.
void draw_piece(cairo_t* cr, const GlassPiece& piece, double inset = 0);

// The rectangles covering every piece of the scene (more than half covered pixels), clipped to
// the window of `width` x `height` logical pixels drawn at `scale` device pixels each. Empty for
// an empty scene.
std::vector<BlurRect> blur_rectangles(const GlassScene& scene, double width, double height,
                                      int scale);

}  // namespace gyrolune::platform::linux_host
