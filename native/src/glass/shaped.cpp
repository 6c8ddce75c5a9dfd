#include "glass/shaped.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "json/parse.h"

namespace gyrolune::glass {
namespace {

// A full turn less the slack under which a span still counts as a full ring.
constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr double kRingSlack = 0.000001;

bool read_number(const json::Value& object, std::string_view key, double& out) {
    const json::Value* v = object.find(key);
    if (!v || !v->is_number()) return false;
    out = v->as_f64();
    return true;
}

// An optional key: absent and null give nothing; any other value must be of the key's type.
template <class T, class Read>
bool read_optional(const json::Value& object, std::string_view key, std::optional<T>& out,
                   Read read) {
    const json::Value* v = object.find(key);
    if (!v || v->is_null()) return true;
    T value{};
    if (!read(*v, value)) return false;
    out = std::move(value);
    return true;
}

bool read_numbers(const json::Value& v, std::vector<double>& out) {
    if (!v.is_array()) return false;
    for (const json::Value& item : v.items()) {
        if (!item.is_number()) return false;
        out.push_back(item.as_f64());
    }
    return true;
}

bool read_region(const json::Value& v, ShapedRegion& r) {
    if (!v.is_object()) return false;
    const json::Value* id = v.find("id");
    if (!id || !id->is_string()) return false;
    r.id = id->as_string();
    if (!read_number(v, "x", r.x) || !read_number(v, "y", r.y) ||
        !read_number(v, "width", r.width) || !read_number(v, "height", r.height))
        return false;
    auto number = [](const json::Value& n, double& out) {
        if (!n.is_number()) return false;
        out = n.as_f64();
        return true;
    };
    auto boolean = [](const json::Value& b, bool& out) {
        if (!b.is_bool()) return false;
        out = b.as_bool();
        return true;
    };
    std::optional<bool> clear;
    if (!read_optional(v, "radius", r.radius, number) ||
        !read_optional(v, "clear", clear, boolean) ||
        !read_optional(v, "tint", r.tint, read_numbers) ||
        !read_optional(v, "band", r.band, read_numbers))
        return false;
    r.clear = clear.value_or(false);
    return true;
}

double at_least_zero(double v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}

std::uint8_t channel(double v) {
    if (!(v > 0)) return 0;
    return static_cast<std::uint8_t>(std::lround(std::min(v, 255.0)));
}

}  // namespace

std::vector<ShapedRegion> read_shaped_regions(std::string_view text) {
    Result<json::Value> parsed = json::parse(text);
    if (!parsed.ok() || !parsed->is_array()) return {};
    std::vector<ShapedRegion> out;
    for (const json::Value& item : parsed->items()) {
        ShapedRegion r;
        if (!read_region(item, r)) return {};
        out.push_back(std::move(r));
    }
    return out;
}

platform::GlassArc band_path(const BandShape& band, double x, double y, double width,
                             double height) {
    platform::GlassArc arc;
    arc.cx = x + width * 0.5;
    arc.cy = y + height * 0.5;
    arc.radius = at_least_zero(band.radius);
    arc.width = at_least_zero(band.width);
    const double span = std::fabs(band.from - band.to);
    if (span < kFullTurn - kRingSlack) {
        arc.from = band.from;
        arc.to = band.to;
        arc.decreasing = band.from > band.to;
        arc.round_caps = true;
    } else {
        arc.from = 0;
        arc.to = kFullTurn;
        arc.decreasing = false;
        arc.round_caps = false;
    }
    return arc;
}

platform::GlassPiece shaped_piece(const ShapedRegion& r) {
    platform::GlassPiece piece;
    piece.id = r.id;
    piece.x = r.x;
    piece.y = r.y;
    piece.width = r.width;
    piece.height = r.height;
    piece.clear = r.clear;
    // A rounded rectangle's corners never reach past the middle of its shorter side.
    const double half = at_least_zero(std::min(r.width, r.height)) * 0.5;
    piece.corner_radius = std::min(at_least_zero(r.radius.value_or(0)), half);
    // The shaped layer's rounded rectangles have continuous (smooth) corners.
    piece.continuous_corners = !(r.band && r.band->size() == 4);
    // The core always writes four values; a shorter list leaves the glass untinted.
    if (r.tint && r.tint->size() >= 4) {
        const auto& t = *r.tint;
        piece.tint =
            platform::GlassTint{channel(t[0]), channel(t[1]), channel(t[2]), channel(t[3])};
    }
    if (r.band && r.band->size() == 4) {
        const auto& b = *r.band;
        piece.band = band_path({b[0], b[1], b[2], b[3]}, r.x, r.y, r.width, r.height);
    }
    return piece;
}

void ShapedGlass::sync(std::string_view window, std::string_view json) {
    std::vector<ShapedRegion> regions = read_shaped_regions(json);
    if (regions.empty()) {
        if (auto it = layers_.find(window); it != layers_.end()) layers_.erase(it);
        return;
    }
    auto it = layers_.find(window);
    if (it == layers_.end()) it = layers_.emplace(std::string(window), regions).first;
    it->second = std::move(regions);
}

const std::vector<ShapedRegion>* ShapedGlass::layer(std::string_view window) const {
    auto it = layers_.find(window);
    return it == layers_.end() ? nullptr : &it->second;
}

}  // namespace gyrolune::glass
