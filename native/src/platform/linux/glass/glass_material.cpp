#include "platform/linux/glass/glass_material.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace gyrolune::platform::linux_host {
namespace {

struct Colour {
    double r, g, b, a;
};

struct Material {
    Colour rim;
    Colour regular;
    Colour clear;
};

// The rim is the outermost pixel of the shape, the fill everything inside it.
constexpr double kRimWidth = 1;
// The least slope a melted field is taken to have (a neck's middle, where it is flattest).
constexpr double kLeastSlope = 0.2;
// Tinted glass stays glass: the tint covers this much of it at the tint's own alpha.
constexpr double kTintStrength = 0.78;

// The shadow around the glass, as the page's opaque plates have it: 8 px down, blurred over
// 18 px (a Gaussian of half that deviation), black at 22 %. It is worked out at a quarter of the
// logical resolution, where it is as soft.
constexpr double kShadowDrop = 8;
constexpr double kShadowDeviation = 9;
constexpr double kShadowAlpha = 0.22;
constexpr int kShadowStep = 4;

constexpr Material kLight{{1, 1, 1, 0.7}, {1, 1, 1, 0.36}, {1, 1, 1, 0.1}};
constexpr Material kDark{{1, 1, 1, 0.22}, {0.16, 0.16, 0.18, 0.5}, {0.16, 0.16, 0.18, 0.14}};

void set_source(cairo_t* cr, const Colour& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void paint_tints(cairo_t* cr, const std::vector<GlassPiece>& pieces) {
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const GlassPiece& p : pieces) {
        if (!p.tint) continue;
        cairo_set_source_rgba(cr, p.tint->r / 255.0, p.tint->g / 255.0, p.tint->b / 255.0,
                              p.tint->a / 255.0 * kTintStrength);
        draw_piece(cr, p, kRimWidth);
    }
}

// One outline of glass: the rim over the union of the pieces, the fill inside it, then the tints.
void paint_outline(cairo_t* cr, const std::vector<GlassPiece>& pieces, const Material& m) {
    if (pieces.empty()) return;
    cairo_push_group(cr);
    set_source(cr, m.rim);
    for (const GlassPiece& p : pieces) draw_piece(cr, p);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const GlassPiece& p : pieces) {
        set_source(cr, p.clear ? m.clear : m.regular);
        draw_piece(cr, p, kRimWidth);
    }
    paint_tints(cr, pieces);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Two colours side by side in one pixel, each covering its share of it, premultiplied.
std::uint32_t mixed(const Colour& c, double share, const Colour& d, double other) {
    const double ca = c.a * share, da = d.a * other;
    auto byte = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return byte(ca + da) << 24 | byte(c.r * ca + d.r * da) << 16 | byte(c.g * ca + d.g * da) << 8 |
           byte(c.b * ca + d.b * da);
}

// The rim and fill of a melted outline as an image in device pixels: the rim where the outline's
// outermost logical pixel lies, the fill of the nearest piece's style inside it, both smoothed
// over one device pixel.
cairo_surface_t* outline_image(const FusedField& f, const std::vector<GlassPiece>& pieces,
                               const Material& m) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.width, f.height);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const double s = f.scale;
    // Beyond half a device pixel outside the outline nothing shows; deeper inside than the rim
    // and half a device pixel, the fill alone.
    const double edge = 0.5 / s, deep = -(kRimWidth + 0.5 / s);
    const std::uint32_t full_regular = mixed(m.rim, 0, m.regular, 1);
    const std::uint32_t full_clear = mixed(m.rim, 0, m.clear, 1);
    for (int y = 0; y < f.height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < f.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * f.width + x;
            const double d = f.distance[at];
            if (d >= edge) {
                row[x] = 0;
                continue;
            }
            const bool clear = pieces[f.nearest[at]].clear;
            if (d <= deep) {
                row[x] = clear ? full_clear : full_regular;
                continue;
            }
            // Where pieces melt the field falls slower than the distance to the outline; divided
            // by its slope it is that distance again, so the rim keeps its width along a neck.
            const int wx = f.left + x, wy = f.top + y;
            const double gx = (f.at(wx + 1, wy) - f.at(wx - 1, wy)) * 0.5 * s;
            const double gy = (f.at(wx, wy + 1) - f.at(wx, wy - 1)) * 0.5 * s;
            const double true_d = d / std::clamp(std::sqrt(gx * gx + gy * gy), kLeastSlope, 1.0);
            const double outer = std::clamp(0.5 - true_d * s, 0.0, 1.0);
            const double inner = std::clamp(0.5 - (true_d + kRimWidth) * s, 0.0, 1.0);
            row[x] = mixed(m.rim, outer - inner, clear ? m.clear : m.regular, inner);
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_surface_set_device_scale(image, s, s);
    return image;
}

// How much of each device pixel a melted outline covers, as an alpha-only image.
cairo_surface_t* coverage_image(const FusedField& f) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, f.width, f.height);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const double d = f.distance[static_cast<std::size_t>(y) * f.width + x];
            data[static_cast<std::ptrdiff_t>(y) * stride + x] = static_cast<unsigned char>(
                std::lround(std::clamp(0.5 - d * f.scale, 0.0, 1.0) * 255));
        }
    cairo_surface_mark_dirty(image);
    cairo_surface_set_device_scale(image, f.scale, f.scale);
    return image;
}

// One pass of a box blur `radius` pixels either side along rows (`across` false) or columns, on an
// alpha-only image.
void box_pass(unsigned char* data, int width, int height, int stride, int radius, bool across) {
    const int lines = across ? width : height, length = across ? height : width;
    const std::ptrdiff_t step = across ? stride : 1, next = across ? 1 : stride;
    std::vector<int> line(static_cast<std::size_t>(length));
    const int span = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        unsigned char* at = data + l * next;
        for (int i = 0; i < length; ++i) line[i] = at[i * step];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += i >= 0 && i < length ? line[i] : 0;
        for (int i = 0; i < length; ++i) {
            at[i * step] = static_cast<unsigned char>((sum + span / 2) / span);
            const int in = i + radius + 1, out = i - radius;
            if (in < length) sum += line[in];
            if (out >= 0) sum -= line[out];
        }
    }
}

}  // namespace

void GlassMaterial::draw_outlines(cairo_t* cr, const SceneShapes& shapes) {
    for (std::size_t i = 0; i < shapes.layers.size(); ++i) {
        const SceneShapes::Layer& layer = shapes.layers[i];
        if (!layer.fused) {
            for (const GlassPiece& p : layer.pieces) draw_piece(cr, p);
            continue;
        }
        const FusedField& f = *layer.fused;
        if (f.empty()) continue;
        if (!coverage_[i]) coverage_[i].reset(coverage_image(f));
        cairo_mask_surface(cr, coverage_[i].get(), f.left / static_cast<double>(f.scale),
                           f.top / static_cast<double>(f.scale));
    }
}

void GlassMaterial::make_shadow(const SceneShapes& shapes) {
    // The box the glass and its shadow reach, within the window.
    double left = shapes.width, top = shapes.height, right = 0, bottom = 0;
    auto reach = [&](double x, double y, double w, double h) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + w);
        bottom = std::max(bottom, y + h);
    };
    for (const SceneShapes::Layer& layer : shapes.layers) {
        if (layer.fused) {
            const FusedField& f = *layer.fused;
            const double s = f.scale;
            if (!f.empty()) reach(f.left / s, f.top / s, f.width / s, f.height / s);
            continue;
        }
        for (const GlassPiece& p : layer.pieces) reach(p.x, p.y, p.width, p.height);
    }
    const double margin = 3 * kShadowDeviation;
    left = std::max(0.0, left - margin);
    top = std::max(0.0, top - margin);
    right = std::min(shapes.width, right + margin);
    bottom = std::min(shapes.height, bottom + margin + kShadowDrop);
    const int width = static_cast<int>(std::ceil((right - left) / kShadowStep));
    const int height = static_cast<int>(std::ceil((bottom - top) / kShadowStep));
    if (width <= 0 || height <= 0) return;
    handle::CairoSurface shadow(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    {
        handle::CairoContext low(cairo_create(shadow.get()));
        cairo_scale(low.get(), 1.0 / kShadowStep, 1.0 / kShadowStep);
        cairo_translate(low.get(), -left, kShadowDrop - top);
        cairo_set_source_rgba(low.get(), 0, 0, 0, 1);
        draw_outlines(low.get(), shapes);
    }
    cairo_surface_flush(shadow.get());
    // Three box passes each way come close to a Gaussian: each adds (span² - 1) / 12 to the
    // variance.
    const double deviation = kShadowDeviation / kShadowStep;
    const int radius = std::max(
        1, static_cast<int>(std::lround((std::sqrt(4 * deviation * deviation + 1) - 1) / 2)));
    unsigned char* data = cairo_image_surface_get_data(shadow.get());
    const int stride = cairo_image_surface_get_stride(shadow.get());
    for (int pass = 0; pass < 3; ++pass) {
        box_pass(data, width, height, stride, radius, false);
        box_pass(data, width, height, stride, radius, true);
    }
    cairo_surface_mark_dirty(shadow.get());
    shadow_ = std::move(shadow);
    shadow_left_ = left;
    shadow_top_ = top;
}

void GlassMaterial::paint_shadow(cairo_t* cr, const SceneShapes& shapes) {
    // Made once per set of shapes: the page draws many frames over still glass.
    if (!shadow_) make_shadow(shapes);
    if (!shadow_) return;
    cairo_save(cr);
    cairo_translate(cr, shadow_left_, shadow_top_);
    cairo_scale(cr, kShadowStep, kShadowStep);
    cairo_set_source_rgba(cr, 0, 0, 0, kShadowAlpha);
    cairo_mask_surface(cr, shadow_.get(), 0, 0);
    cairo_restore(cr);
    // The glass itself stays clear of it: the blurred desktop shows through the fill.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    draw_outlines(cr, shapes);
    cairo_restore(cr);
}

void GlassMaterial::paint(cairo_t* cr, const SceneShapes& shapes, bool dark) {
    if (shapes.layers.empty()) return;
    const Material& m = dark ? kDark : kLight;
    if (dark != dark_ || images_.size() != shapes.layers.size()) {
        images_.clear();
        images_.resize(shapes.layers.size());
        dark_ = dark;
    }
    if (coverage_.size() != shapes.layers.size()) {
        coverage_.clear();
        coverage_.resize(shapes.layers.size());
    }
    cairo_save(cr);
    // The material is composed on its own, its shadow and then each layer bottom first, and then
    // put beneath the page.
    cairo_push_group(cr);
    paint_shadow(cr, shapes);
    for (std::size_t i = 0; i < shapes.layers.size(); ++i) {
        const SceneShapes::Layer& layer = shapes.layers[i];
        if (layer.fused) {
            const FusedField& f = *layer.fused;
            if (f.empty()) continue;
            if (!images_[i]) images_[i].reset(outline_image(f, layer.pieces, m));
            cairo_push_group(cr);
            cairo_set_source_surface(cr, images_[i].get(), f.left / static_cast<double>(f.scale),
                                     f.top / static_cast<double>(f.scale));
            cairo_paint(cr);
            paint_tints(cr, layer.pieces);
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
        } else if (layer.kind == GlassLayerKind::shaped) {
            // The shaped layer's pieces are glass each on its own.
            for (const GlassPiece& p : layer.pieces) paint_outline(cr, {p}, m);
        } else {
            paint_outline(cr, layer.pieces, m);
        }
    }
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace gyrolune::platform::linux_host
