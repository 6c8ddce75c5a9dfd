// The shapes of a glass scene on a cairo context: each piece's rounded rectangle or band, kept
// within bounds a context can draw, the melted outline of each container whose pieces melt, and
// the scene turned into the rectangles of the blur region (device pixels of the window, never
// outside it).
#pragma once

#include <cairo.h>

#include <optional>
#include <vector>

#include "platform/glass.h"
#include "platform/glass_fuse.h"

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

// Fills (a rounded rectangle, with continuous corners when the piece asks and its sides have
// room for them) or strokes (a band) the piece with the context's source, shrunk by `inset` on
// every side. The piece should be bounded.
void draw_piece(cairo_t* cr, const GlassPiece& piece, double inset = 0);

// A scene's shapes for one window size and scale, made once per scene and size: the blur region
// and the material beneath the page both draw from it.
struct SceneShapes {
    struct Layer {
        GlassLayerKind kind = GlassLayerKind::view;
        std::vector<GlassPiece> pieces;  // bounded, bottom first
        // The melted outline of a container of two pieces or more with a spacing; without it the
        // layer's outline is the union of its pieces.
        std::optional<FusedField> fused;
    };
    std::vector<Layer> layers;  // the scene's layers that hold pieces, bottom first
    double width = 0, height = 0;
    int scale = 1;
};

// The shapes of `scene` on a window of `width` x `height` logical pixels drawn at `scale` device
// pixels each (at least 1).
SceneShapes scene_shapes(const GlassScene& scene, double width, double height, int scale);

// The rectangles covering the shapes (more than half covered pixels: pieces, and containers'
// melted outlines), clipped to the window. Empty when nothing lies within it.
std::vector<BlurRect> blur_rectangles(const SceneShapes& shapes);
std::vector<BlurRect> blur_rectangles(const GlassScene& scene, double width, double height,
                                      int scale);

}  // namespace gyrolune::platform::linux_host
