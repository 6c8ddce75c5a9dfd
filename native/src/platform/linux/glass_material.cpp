#include "platform/linux/glass_material.h"

#include <optional>
#include <vector>

#include "platform/linux/glass_shapes.h"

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
// Tinted glass stays glass: the tint covers this much of it at the tint's own alpha.
constexpr double kTintStrength = 0.78;

constexpr Material kLight{{1, 1, 1, 0.7}, {1, 1, 1, 0.36}, {1, 1, 1, 0.1}};
constexpr Material kDark{{1, 1, 1, 0.22}, {0.16, 0.16, 0.18, 0.5}, {0.16, 0.16, 0.18, 0.14}};

void set_source(cairo_t* cr, const Colour& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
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
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const GlassPiece& p : pieces) {
        if (!p.tint) continue;
        cairo_set_source_rgba(cr, p.tint->r / 255.0, p.tint->g / 255.0, p.tint->b / 255.0,
                              p.tint->a / 255.0 * kTintStrength);
        draw_piece(cr, p, kRimWidth);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}  // namespace

void paint_glass_beneath(cairo_t* cr, const GlassScene& scene, double width, double height,
                         bool dark) {
    if (scene.empty()) return;
    const Material& m = dark ? kDark : kLight;
    cairo_save(cr);
    // The material is composed on its own, bottom layer first, and then put beneath the page.
    cairo_push_group(cr);
    for (const GlassLayer& layer : scene.layers) {
        std::vector<GlassPiece> pieces;
        for (const GlassPiece& piece : layer.pieces)
            if (auto p = bounded_piece(piece, width, height)) pieces.push_back(std::move(*p));
        if (layer.kind == GlassLayerKind::shaped) {
            // The shaped layer's pieces are glass each on its own.
            for (const GlassPiece& p : pieces) paint_outline(cr, {p}, m);
        } else {
            paint_outline(cr, pieces, m);
        }
    }
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace gyrolune::platform::linux_host
