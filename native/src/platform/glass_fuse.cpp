#include "platform/glass_fuse.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace gyrolune::platform {
namespace {

constexpr double kTau = 2 * std::numbers::pi;
// Pixels are sampled in square tiles: a tile far from every outline is filled at once.
constexpr int kTile = 8;

double rounded_rect_distance(const GlassPiece& p, double x, double y) {
    const double w = std::max(p.width, 0.0), h = std::max(p.height, 0.0);
    const double r = std::clamp(p.corner_radius, 0.0, std::min(w, h) * 0.5);
    const double qx = std::abs(x - (p.x + w * 0.5)) - (w * 0.5 - r);
    const double qy = std::abs(y - (p.y + h * 0.5)) - (h * 0.5 - r);
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

double band_distance(const GlassArc& b, double x, double y) {
    const double dx = x - b.cx, dy = y - b.cy;
    const double half = std::max(b.width, 0.0) * 0.5;
    const double radius = std::max(b.radius, 0.0);
    const double across = std::abs(std::sqrt(dx * dx + dy * dy) - radius) - half;
    // The angles the arc covers, as cairo draws it: from `start` on for `span`.
    const double start = b.decreasing ? b.to : b.from;
    double end = b.decreasing ? b.from : b.to;
    if (!std::isfinite(start) || !std::isfinite(end)) return across;
    if (end < start) end += std::ceil((start - end) / kTau) * kTau;
    const double span = end - start;
    if (span >= kTau - 1e-6 || !b.round_caps) return across;
    double along = std::fmod(std::atan2(dy, dx) - start, kTau);
    if (along < 0) along += kTau;
    if (along <= span) return across;
    // Past an end: the round cap around that end of the centre line.
    auto cap = [&](double angle) {
        return std::hypot(x - (b.cx + radius * std::cos(angle)),
                          y - (b.cy + radius * std::sin(angle))) -
               half;
    };
    return std::min(cap(start), cap(end));
}

// The box a piece covers, logical pixels.
struct Box {
    double x0, y0, x1, y1;
};

Box box_of(const GlassPiece& p) {
    if (p.band) {
        const double reach = std::max(p.band->radius, 0.0) + std::max(p.band->width, 0.0) * 0.5;
        return {p.band->cx - reach, p.band->cy - reach, p.band->cx + reach, p.band->cy + reach};
    }
    return {p.x, p.y, p.x + std::max(p.width, 0.0), p.y + std::max(p.height, 0.0)};
}

// The two smallest distances at a point and the nearest piece.
struct Nearest {
    double d1 = std::numeric_limits<double>::infinity();
    double d2 = std::numeric_limits<double>::infinity();
    std::uint16_t index = 0;
    void add(double d, std::uint16_t i) {
        if (d < d1) {
            d2 = d1;
            d1 = d;
            index = i;
        } else if (d < d2) {
            d2 = d;
        }
    }
};

}  // namespace

double piece_distance(const GlassPiece& piece, double x, double y) {
    return piece.band ? band_distance(*piece.band, x, y) : rounded_rect_distance(piece, x, y);
}

double melt(double a, double b, double spacing) {
    const double low = std::min(a, b);
    if (!(spacing > 0)) return low;
    // A quadratic smooth minimum over twice the spacing: halfway between two edges `spacing`
    // apart both distances are spacing / 2, which it lowers by exactly that much.
    const double k = 2 * spacing;
    const double apart = std::abs(a - b);
    if (!(apart < k)) return low;  // also a piece at no finite distance
    const double h = (k - apart) / k;
    return low - h * h * k * 0.25;
}

float FusedField::at(int x, int y) const {
    const int col = x - left, row = y - top;
    if (col < 0 || row < 0 || col >= width || row >= height) return kFieldReach;
    return distance[static_cast<std::size_t>(row) * width + col];
}

FusedField fuse_pieces(const std::vector<GlassPiece>& pieces, double spacing, double width,
                       double height, int scale) {
    FusedField field;
    field.scale = std::max(scale, 1);
    const double s = field.scale;
    spacing = std::max(spacing, 0.0);
    if (pieces.empty() || pieces.size() > std::numeric_limits<std::uint16_t>::max()) return field;

    // The melted outline lies at most spacing / 2 beyond the pieces; the exact band beyond it.
    const double margin = spacing * 0.5 + kFieldReach + 1;
    double x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (const GlassPiece& p : pieces) {
        const Box b = box_of(p);
        x0 = std::min(x0, b.x0 - margin);
        y0 = std::min(y0, b.y0 - margin);
        x1 = std::max(x1, b.x1 + margin);
        y1 = std::max(y1, b.y1 + margin);
    }
    const int left = static_cast<int>(std::floor(std::max(x0, 0.0) * s));
    const int top = static_cast<int>(std::floor(std::max(y0, 0.0) * s));
    const int right = static_cast<int>(std::ceil(std::min(x1, width) * s));
    const int bottom = static_cast<int>(std::ceil(std::min(y1, height) * s));
    if (right <= left || bottom <= top) return field;
    field.left = left;
    field.top = top;
    field.width = right - left;
    field.height = bottom - top;
    const std::size_t count = static_cast<std::size_t>(field.width) * field.height;
    field.distance.assign(count, kFieldReach);
    field.nearest.assign(count, 0);

    const double k = 2 * spacing;
    // A piece's distance changes by at most one logical pixel per logical pixel, so its distance
    // at a tile's centre bounds it over the whole tile.
    const double half_diagonal = kTile * std::numbers::sqrt2 * 0.5 / s;
    std::vector<double> at_centre(pieces.size());
    std::vector<std::uint16_t> near;
    near.reserve(pieces.size());
    for (int ty = 0; ty < field.height; ty += kTile) {
        for (int tx = 0; tx < field.width; tx += kTile) {
            const int w = std::min(kTile, field.width - tx), h = std::min(kTile, field.height - ty);
            const double cx = (left + tx + w * 0.5) / s, cy = (top + ty + h * 0.5) / s;
            // Bounds of every piece's distance over the tile, and through them of the melted
            // field (the melt only ever rises with either distance).
            Nearest low, high;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                at_centre[i] = piece_distance(pieces[i], cx, cy);
                low.add(at_centre[i] - half_diagonal, static_cast<std::uint16_t>(i));
                high.add(at_centre[i] + half_diagonal, static_cast<std::uint16_t>(i));
            }
            const bool outside = melt(low.d1, low.d2, spacing) > kFieldReach;
            const bool inside = melt(high.d1, high.d2, spacing) < -kFieldReach;
            if (outside || inside) {
                for (int y = ty; y < ty + h; ++y) {
                    const std::size_t row = static_cast<std::size_t>(y) * field.width;
                    std::fill_n(field.distance.begin() + row + tx, w,
                                inside ? -kFieldReach : kFieldReach);
                    std::fill_n(field.nearest.begin() + row + tx, w, low.index);
                }
                continue;
            }
            // Only pieces that can come within the melt's reach of the nearest one matter here.
            near.clear();
            for (std::size_t i = 0; i < pieces.size(); ++i)
                if (at_centre[i] - half_diagonal < high.d1 + k)
                    near.push_back(static_cast<std::uint16_t>(i));
            for (int y = ty; y < ty + h; ++y) {
                const double py = (top + y + 0.5) / s;
                const std::size_t row = static_cast<std::size_t>(y) * field.width;
                for (int x = tx; x < tx + w; ++x) {
                    const double px = (left + x + 0.5) / s;
                    Nearest n;
                    for (std::uint16_t i : near) n.add(piece_distance(pieces[i], px, py), i);
                    const double d = melt(n.d1, n.d2, spacing);
                    field.distance[row + x] = static_cast<float>(
                        std::clamp(d, -double{kFieldReach}, double{kFieldReach}));
                    field.nearest[row + x] = n.index;
                }
            }
        }
    }
    return field;
}

}  // namespace gyrolune::platform
