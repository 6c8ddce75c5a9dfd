// The melted outline of a glass container: its pieces joined by a smooth union wherever their
// edges come within the container's spacing, as drops of liquid join. Pieces whose edges are
// farther apart than the spacing stay apart (they only lean towards each other a little while
// within twice the spacing); a piece with nothing near keeps its own outline exactly. The field is
// a signed distance, sampled once per device pixel of the window, so that the blur region and the
// material painted beneath the page follow the same outline.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/glass.h"

namespace gyrolune::platform {

// Signed distance from the point (x, y) to the piece's outline, in the piece's units: negative
// inside, 0 on the edge. A rounded rectangle's corner radius is limited to half its shorter side
// (a negative one counts as 0); a band is its arc stroked to its width, with round caps unless it
// is a closed ring.
double piece_distance(const GlassPiece& piece, double x, double y);

// The smooth union of the distances `a` and `b` to two pieces of a container with `spacing`:
// min(a, b) wherever they differ by twice the spacing or more, deeper where both are close, so
// that two edges exactly `spacing` apart just touch and closer ones join with a neck that widens
// as they close in. A spacing of 0 or less is the plain union.
double melt(double a, double b, double spacing);

// How far from the outline the field keeps exact distances (logical pixels; the rim and the
// smoothed edge lie within it); beyond, it holds only the side: +kFieldReach outside,
// -kFieldReach inside.
inline constexpr float kFieldReach = 2;

// The melted field of one container over part of a window, sampled at the centres of its device
// pixels.
struct FusedField {
    int left = 0, top = 0;      // the sampled box, device pixels of the window
    int width = 0, height = 0;  // device pixels
    int scale = 1;              // device pixels per logical pixel
    // Row by row from the top: the melted distance at the pixel's centre in logical pixels.
    std::vector<float> distance;
    // Row by row: the index of the piece nearest the pixel's centre.
    std::vector<std::uint16_t> nearest;

    bool empty() const { return width <= 0 || height <= 0; }
    // The field at the device pixel (x, y) of the window; +kFieldReach outside the sampled box.
    float at(int x, int y) const;
};

// The melted field of `pieces` (each with finite values within reach of the window, as
// glass_shapes bounds them) with `spacing`, over a window of `width` x `height` logical pixels
// drawn at `scale` device pixels each. The sampled box covers everything the melted outline can
// reach within the window; it is empty when that is nothing. Two pieces melt only when they are
// both listed: containers are melted each on its own.
FusedField fuse_pieces(const std::vector<GlassPiece>& pieces, double spacing, double width,
                       double height, int scale);

}  // namespace gyrolune::platform
