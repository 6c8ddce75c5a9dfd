// GlassRegion: one area of native glass as the page reports it (viewport pixels, origin top-left,
// y pointing down), its reader for the `regions` argument of set_glass and its writer for the
// shaped layer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "util/result.h"

namespace gyrolune::glass {

// Keys in this order, which is also the order of the array form and of the writer.
struct GlassRegion {
    std::string id;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double radius = 0;
    bool clear = false;
    std::optional<std::string> group;
    double fuse = 0;
    std::optional<std::array<std::uint8_t, 4>> tint;
    bool shaped = false;
    std::optional<std::array<double, 4>> band;
    bool operator==(const GlassRegion&) const = default;
};

// The most regions one list may hold; a longer list is refused like a malformed one.
inline constexpr std::size_t kMaxGlassRegions = 1024;

// A list of regions: a JSON array whose elements are objects (the keys in any order, unknown keys
// skipped, a key given twice refused) or arrays (the values in key order, the first five
// required, at most twelve). The first fault is the error, e.g. "duplicate field `x`".
Result<std::vector<GlassRegion>> read_glass_regions(const json::Value& v);
Result<GlassRegion> read_glass_region(const json::Value& v);

// The list as a compact JSON array of objects with all twelve keys in order; an absent group,
// tint or band is null.
std::string write_glass_regions(const std::vector<GlassRegion>& regions);

}  // namespace gyrolune::glass
