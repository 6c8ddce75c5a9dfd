#include "platform/linux/glass/glass_shapes.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {
namespace {

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

double at_least_zero(double v) {
    return v > 0 ? v : 0;
}

// How far along each side a continuous corner of radius 1 reaches: its curvature grows out of
// the straight side over this length (the usual three-curve construction of such corners).
constexpr double kContinuousReach = 1.52866483;

// The largest spacing a container melts across, logical pixels.
constexpr double kMaxSpacing = 100;

// The box a piece covers, logical pixels.
struct Box {
    double x0, y0, x1, y1;
};

Box box_of(const GlassPiece& p) {
    if (p.band) {
        const double reach = p.band->radius + p.band->width * 0.5 + 1;
        return {p.band->cx - reach, p.band->cy - reach, p.band->cx + reach, p.band->cy + reach};
    }
    return {p.x, p.y, p.x + p.width, p.y + p.height};
}

}  // namespace

std::optional<GlassPiece> bounded_piece(const GlassPiece& piece, double width, double height) {
    if (!finite({piece.x, piece.y, piece.width, piece.height, piece.corner_radius})) return {};
    // Beyond this margin around the window nothing a piece does can show in it; cairo's fixed
    // point coordinates stay far from overflowing.
    const double reach = std::max({width, height, 1.0});
    auto along_x = [&](double v) { return std::clamp(v, -reach, width + reach); };
    auto along_y = [&](double v) { return std::clamp(v, -reach, height + reach); };

    GlassPiece out = piece;
    const double x0 = along_x(piece.x), y0 = along_y(piece.y);
    const double x1 = along_x(piece.x + at_least_zero(piece.width));
    const double y1 = along_y(piece.y + at_least_zero(piece.height));
    if (!finite({x1, y1})) return {};
    out.x = x0;
    out.y = y0;
    out.width = at_least_zero(x1 - x0);
    out.height = at_least_zero(y1 - y0);
    out.corner_radius =
        std::min(at_least_zero(piece.corner_radius), std::min(out.width, out.height) * 0.5);
    if (piece.band) {
        const GlassArc& b = *piece.band;
        if (!finite({b.cx, b.cy, b.radius, b.width, b.from, b.to})) return {};
        GlassArc arc = b;
        arc.cx = along_x(b.cx);
        arc.cy = along_y(b.cy);
        arc.radius = std::min(at_least_zero(b.radius), 4 * reach);
        arc.width = std::min(at_least_zero(b.width), 4 * reach);
        out.band = arc;
    }
    return out;
}

void draw_piece(cairo_t* cr, const GlassPiece& p, double inset) {
    if (p.band) {
        const GlassArc& b = *p.band;
        const double width = b.width - 2 * inset;
        if (width <= 0) return;
        cairo_new_path(cr);
        if (b.decreasing)
            cairo_arc_negative(cr, b.cx, b.cy, b.radius, b.from, b.to);
        else
            cairo_arc(cr, b.cx, b.cy, b.radius, b.from, b.to);
        if (!b.round_caps) cairo_close_path(cr);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, b.round_caps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, 10);
        cairo_stroke(cr);
        return;
    }
    const double x = p.x + inset, y = p.y + inset;
    const double w = p.width - 2 * inset, h = p.height - 2 * inset;
    if (w <= 0 || h <= 0) return;
    const double r = std::min(at_least_zero(p.corner_radius - inset), std::min(w, h) * 0.5);
    cairo_new_path(cr);
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
    } else if (p.continuous_corners && kContinuousReach * r <= std::min(w, h) * 0.5) {
        // Clockwise from the top side; each corner runs from (along its incoming side) to (along
        // its outgoing side), the sides' directions turning by a quarter each time.
        const double corners[4][2] = {{x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
        const double in[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int i = 0; i < 4; ++i) {
            const double cx = corners[i][0], cy = corners[i][1];
            const double ux = in[i][0], uy = in[i][1];
            const double vx = in[(i + 1) % 4][0], vy = in[(i + 1) % 4][1];
            // The point `a` radii back along the incoming side and `b` on along the outgoing.
            auto at = [&](double a, double b) {
                return std::pair{cx - a * r * ux + b * r * vx, cy - a * r * uy + b * r * vy};
            };
            auto curve = [&](std::pair<double, double> c1, std::pair<double, double> c2,
                             std::pair<double, double> end) {
                cairo_curve_to(cr, c1.first, c1.second, c2.first, c2.second, end.first, end.second);
            };
            const auto [sx, sy] = at(kContinuousReach, 0);
            cairo_line_to(cr, sx, sy);
            curve(at(1.08849323, 0), at(0.86840701, 0), at(0.63149399, 0.07491100));
            curve(at(0.37282401, 0.16905200), at(0.16905200, 0.37282401),
                  at(0.07491100, 0.63149399));
            curve(at(0, 0.86840701), at(0, 1.08849323), at(0, kContinuousReach));
        }
        cairo_close_path(cr);
    } else {
        const double pi = G_PI;
        cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
        cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
        cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
}

SceneShapes scene_shapes(const GlassScene& scene, double width, double height, int scale) {
    SceneShapes shapes;
    shapes.width = width;
    shapes.height = height;
    shapes.scale = std::max(scale, 1);
    for (const GlassLayer& layer : scene.layers) {
        SceneShapes::Layer out;
        out.kind = layer.kind;
        for (const GlassPiece& piece : layer.pieces)
            if (std::optional<GlassPiece> p = bounded_piece(piece, width, height))
                out.pieces.push_back(std::move(*p));
        if (out.pieces.empty()) continue;
        // Glass melts across a few dozen pixels at most; a spacing far beyond that would only
        // make every pixel of the window count.
        const double spacing = layer.spacing > 0 ? std::min(layer.spacing, kMaxSpacing) : 0;
        if (layer.kind == GlassLayerKind::container && spacing > 0 && out.pieces.size() > 1)
            out.fused = fuse_pieces(out.pieces, spacing, width, height, shapes.scale);
        shapes.layers.push_back(std::move(out));
    }
    return shapes;
}

std::vector<BlurRect> blur_rectangles(const SceneShapes& shapes) {
    const int scale = shapes.scale;
    // The mask covers the shapes' box within the window, in whole device pixels.
    const double width = shapes.width * scale, height = shapes.height * scale;
    double x0 = width, y0 = height, x1 = 0, y1 = 0;
    auto extend = [&](double left, double top, double right, double bottom) {
        x0 = std::min(x0, left);
        y0 = std::min(y0, top);
        x1 = std::max(x1, right);
        y1 = std::max(y1, bottom);
    };
    for (const SceneShapes::Layer& layer : shapes.layers) {
        if (layer.fused) {
            const FusedField& f = *layer.fused;
            if (!f.empty()) extend(f.left, f.top, f.left + f.width, f.top + f.height);
            continue;
        }
        for (const GlassPiece& p : layer.pieces) {
            const Box b = box_of(p);
            extend(b.x0 * scale, b.y0 * scale, b.x1 * scale, b.y1 * scale);
        }
    }
    const int left = static_cast<int>(std::floor(std::max(x0, 0.0)));
    const int top = static_cast<int>(std::floor(std::max(y0, 0.0)));
    const int right = static_cast<int>(std::ceil(std::min(x1, width)));
    const int bottom = static_cast<int>(std::ceil(std::min(y1, height)));
    if (right <= left || bottom <= top) return {};

    const handle::CairoSurface mask(
        cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top));
    {
        const handle::CairoContext context(cairo_create(mask.get()));
        cairo_t* cr = context.get();
        cairo_translate(cr, -left, -top);
        cairo_scale(cr, scale, scale);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        for (const SceneShapes::Layer& layer : shapes.layers)
            if (!layer.fused)
                for (const GlassPiece& p : layer.pieces) draw_piece(cr, p);
    }
    cairo_surface_flush(mask.get());
    // The melted outlines: every pixel whose centre lies inside.
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    for (const SceneShapes::Layer& layer : shapes.layers) {
        if (!layer.fused) continue;
        const FusedField& f = *layer.fused;
        for (int y = std::max(f.top, top); y < std::min(f.top + f.height, bottom); ++y)
            for (int x = std::max(f.left, left); x < std::min(f.left + f.width, right); ++x)
                if (f.at(x, y) <= 0) data[(y - top) * stride + (x - left)] = 0xff;
    }
    cairo_surface_mark_dirty(mask.get());

    std::vector<BlurRect> out;
    const handle::CairoRegion region(gdk_cairo_region_create_from_surface(mask.get()));
    const int n = cairo_region_num_rectangles(region.get());
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region.get(), i, &r);
        out.push_back({r.x + left, r.y + top, r.width, r.height});
    }
    return out;
}

std::vector<BlurRect> blur_rectangles(const GlassScene& scene, double width, double height,
                                      int scale) {
    return blur_rectangles(scene_shapes(scene, width, height, scale));
}

}  // namespace gyrolune::platform::linux_host
