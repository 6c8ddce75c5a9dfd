// The shaped glass layer: glass in shapes a plain glass view cannot take (a full ring, an arc
// band) and the pieces that lie on them. It reads the JSON text the registry writes for the
// shaped regions, leniently (a list that does not read counts as empty), keeps one layer per
// window that shows shaped glass, and replaces it as a whole at every call.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/glass.h"

namespace gyrolune::glass {

// One region as the shaped layer reads it; `group`, `fuse`, `shaped` and any other key are
// ignored.
struct ShapedRegion {
    std::string id;
    double x = 0, y = 0, width = 0, height = 0;
    std::optional<double> radius;
    bool clear = false;
    std::optional<std::vector<double>> tint;
    std::optional<std::vector<double>> band;
    bool operator==(const ShapedRegion&) const = default;
};

// The regions of a JSON array text; empty when the text is not such an array or any record lacks
// a required key or holds a value of the wrong type.
std::vector<ShapedRegion> read_shaped_regions(std::string_view json);

// A band around the centre of a region: the radius of its centre line, its width and the angles
// it runs between (radians, from +x towards +y, which points down).
struct BandShape {
    double radius = 0;
    double width = 0;
    double from = 0;
    double to = 0;
};

// The band's outline centred on the box (x, y, width, height): an arc that covers exactly the
// angles between `from` and `to` with round caps, or, for a span of a full turn or more, a closed
// ring from 0 to 2π with flat caps. A negative radius or width counts as 0.
platform::GlassArc band_path(const BandShape& band, double x, double y, double width,
                             double height);

// How one shaped region is drawn: its box, a band when `band` holds exactly four numbers, else a
// rounded rectangle of `radius` with continuous corners; tinted when `tint` holds four numbers.
platform::GlassPiece shaped_piece(const ShapedRegion& region);

// The shaped layers of the windows, by window label. Main thread only.
class ShapedGlass {
  public:
    // Replaces the shaped glass of `window` by the regions `json` lists: the window's layer is
    // created by the first non-empty list and removed by an empty one (or one that does not read).
    void sync(std::string_view window, std::string_view json);
    // The regions the window's layer shows; nullptr when it has no layer.
    const std::vector<ShapedRegion>* layer(std::string_view window) const;

  private:
    std::map<std::string, std::vector<ShapedRegion>, std::less<>> layers_;
};

}  // namespace gyrolune::glass
