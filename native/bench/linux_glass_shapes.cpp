// The Linux glass layer's work per frame of the bead dial's entrance (hub radius 38, six beads of
// radius 47 at 100 px, one container of spacing 20, growth in hundredths as the page lays it out)
// on a 1920 x 1080 window: its blur region, and its material painted beneath the page, made anew
// (a new scene) and again from what was kept (the page drew a frame, the glass did not change).
// A spacing of 0 draws the plain union for comparison. And one rounded card's outline with
// circular and with continuous corners.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "../tests/support/glass_pieces.h"
#include "platform/linux/glass/glass_material.h"
#include "platform/linux/glass/glass_shapes.h"

namespace {

using namespace gyrolune::platform;
using namespace gyrolune::platform::linux_host;

using gyrolune::testing::disc;

GlassScene bead_dial(double growth, double spacing) {
    const double cx = 960, cy = 540;
    GlassLayer layer{GlassLayerKind::container, "dial", spacing, {disc(cx, cy, 38)}};
    for (int i = 0; i < 6; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 3;
        layer.pieces.push_back(
            disc(cx + std::cos(a) * 100 * growth, cy + std::sin(a) * 100 * growth, 47 * growth));
    }
    return GlassScene{{layer}};
}

void BM_BlurRegion(benchmark::State& state) {
    const GlassScene scene = bead_dial(state.range(0) / 100.0, static_cast<double>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(blur_rectangles(scene, 1920, 1080, 1));
}
BENCHMARK(BM_BlurRegion)
    ->ArgNames({"growth", "spacing"})
    ->Args({30, 20})
    ->Args({100, 20})
    ->Args({100, 0})
    ->Unit(benchmark::kMicrosecond);

// The material of one frame; `kept` paints from what the last frame prepared.
void BM_Material(benchmark::State& state) {
    const GlassScene scene = bead_dial(1, static_cast<double>(state.range(0)));
    const SceneShapes shapes = scene_shapes(scene, 1920, 1080, 1);
    const bool kept = state.range(1) != 0;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080);
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, 700, 280, 520, 520);  // the page's damage around the dial
    cairo_clip(cr);
    GlassMaterial material;
    for (auto _ : state) {
        if (!kept) material.reset();
        material.paint(cr, shapes, false);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_Material)
    ->ArgNames({"spacing", "kept"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_CardOutline(benchmark::State& state) {
    GlassPiece card;
    card.x = 10;
    card.y = 10;
    card.width = 200;
    card.height = 60;
    card.corner_radius = 12;
    card.continuous_corners = state.range(0) != 0;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_A8, 220, 80);
    cairo_t* cr = cairo_create(target);
    for (auto _ : state) draw_piece(cr, card);
    cairo_surface_flush(target);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_CardOutline)->ArgNames({"continuous"})->Arg(0)->Arg(1);

}  // namespace
