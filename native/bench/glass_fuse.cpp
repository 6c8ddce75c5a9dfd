// The melted outline of the bead dial's glass, once per frame of its entrance and when it has
// settled: its hub (radius 38) and six beads (radius 47, 100 px out) in one container of spacing
// 20, as the page lays them out, on a 1920 x 1080 window at 1 and 2 device pixels a pixel. The
// growth argument is the entrance's scale in hundredths (30: the bud, 100: settled). A spacing of
// 0 gives the plain union for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "../tests/support/glass_pieces.h"
#include "platform/glass_fuse.h"

namespace {

using namespace gyrolune::platform;

using gyrolune::testing::disc;

std::vector<GlassPiece> bead_dial(double growth) {
    const double cx = 960, cy = 540;
    std::vector<GlassPiece> pieces{disc(cx, cy, 38)};
    for (int i = 0; i < 6; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 3;
        const double r = 47 * growth * (i == 2 ? 1.06 : 1);
        pieces.push_back(disc(cx + std::cos(a) * 100 * growth, cy + std::sin(a) * 100 * growth, r));
    }
    return pieces;
}

void BM_BeadDialOutline(benchmark::State& state) {
    const std::vector<GlassPiece> pieces = bead_dial(state.range(0) / 100.0);
    const double spacing = static_cast<double>(state.range(1));
    const int scale = static_cast<int>(state.range(2));
    for (auto _ : state) {
        FusedField field = fuse_pieces(pieces, spacing, 1920, 1080, scale);
        benchmark::DoNotOptimize(field.distance.data());
    }
}
BENCHMARK(BM_BeadDialOutline)
    ->ArgNames({"growth", "spacing", "scale"})
    ->Args({30, 20, 1})
    ->Args({65, 20, 1})
    ->Args({100, 20, 1})
    ->Args({100, 0, 1})
    ->Args({100, 20, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
