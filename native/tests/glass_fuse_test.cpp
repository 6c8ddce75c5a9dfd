// The melted outline of a glass container: two pieces join across a gap narrower than the
// spacing and stay apart across a wider one, the neck widens as the gap closes, a lone piece
// keeps its own outline, and the field's distances match the pieces' own where nothing melts.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "platform/glass_fuse.h"
#include "support/glass_pieces.h"

namespace gyrolune::platform {
namespace {

using gyrolune::testing::disc;

GlassPiece box(double x, double y, double w, double h, double radius = 0) {
    GlassPiece p;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.corner_radius = radius;
    return p;
}

bool inside(const FusedField& f, double x, double y) {
    return f.at(static_cast<int>(x * f.scale), static_cast<int>(y * f.scale)) <= 0;
}

// How many pixels of the column at `x` lie inside the outline: the neck's height there.
int column_inside(const FusedField& f, int x) {
    int n = 0;
    for (int y = f.top; y < f.top + f.height; ++y) n += f.at(x, y) <= 0;
    return n;
}

TEST(GlassFuse, PiecesMeltAcrossAGapNarrowerThanTheSpacingOnly) {
    // Two discs of radius 40 side by side on y = 200, the gap between their edges as given; the
    // point halfway between the edges tells whether they are one piece.
    const struct {
        const char* name;
        double gap, spacing;
        bool joined;
    } cases[] = {
        {"apart: the gap wider than the spacing", 26, 20, false},
        {"a gap just over the spacing", 21, 20, false},
        {"just within the spacing", 19, 20, true},
        {"the bead dial's hub and bead: 15 within 20", 15, 20, true},
        {"touching", 0, 20, true},
        {"overlapping", -12, 20, true},
        {"no spacing: a gap never melts", 2, 0, false},
        {"no spacing: overlapping pieces are their union", -12, 0, true},
    };
    for (const auto& c : cases) {
        const double right = 180 + c.gap;
        const FusedField f =
            fuse_pieces({disc(100, 200, 40), disc(right, 200, 40)}, c.spacing, 800, 600, 1);
        EXPECT_EQ(inside(f, 140 + c.gap / 2, 200), c.joined) << c.name;
        // Each piece is whole, and nothing melts far above the gap.
        EXPECT_TRUE(inside(f, 100, 200) && inside(f, right, 200)) << c.name;
        EXPECT_FALSE(inside(f, 140 + c.gap / 2, 200 - 60)) << c.name;
    }
}

TEST(GlassFuse, TheNeckWidensAsTheGapCloses) {
    int last = -1;
    for (double gap : {18.0, 14.0, 10.0, 6.0, 2.0}) {
        const FusedField f =
            fuse_pieces({disc(100, 200, 40), disc(180 + gap, 200, 40)}, 20, 800, 600, 1);
        const int neck = column_inside(f, static_cast<int>(140 + gap / 2));
        EXPECT_GT(neck, last) << "gap " << gap;
        last = neck;
    }
    EXPECT_GT(last, 30) << "two drops 2 px apart share a broad waist";
}

TEST(GlassFuse, ALonePieceKeepsItsOutlineAndDistances) {
    const GlassPiece card = box(100, 100, 200, 60, 12);
    const FusedField f = fuse_pieces({card, disc(600, 400, 30)}, 20, 800, 600, 1);
    for (int y = 90; y < 175; y += 3)
        for (int x = 90; x < 315; x += 3) {
            const double own = piece_distance(card, x + 0.5, y + 0.5);
            if (std::abs(own) < kFieldReach) {
                EXPECT_NEAR(f.at(x, y), own, 1e-4) << x << "," << y;
            }
            if (std::abs(own) > 0.5) {
                EXPECT_EQ(f.at(x, y) <= 0, own <= 0) << x << "," << y;
            }
        }
}

TEST(GlassFuse, DistancesOfRoundedBoxesAndBands) {
    GlassPiece ring = disc(300, 300, 120);
    ring.band = GlassArc{300, 300, 100, 40, 0, 2 * std::numbers::pi, false, false};
    GlassPiece arc = ring;
    arc.band->from = 0;
    arc.band->to = std::numbers::pi / 2;  // the quarter from +x down to +y
    arc.band->round_caps = true;
    const struct {
        const char* name;
        GlassPiece piece;
        double x, y, distance;
    } cases[] = {
        {"a box's side", box(0, 0, 100, 50), 50, -10, 10},
        {"inside a box", box(0, 0, 100, 50), 50, 20, -20},
        {"a round corner", box(0, 0, 100, 50, 10), -10 * std::numbers::sqrt2 + 10,
         -10 * std::numbers::sqrt2 + 10, 10},
        {"a radius past half the side is a capsule", box(0, 0, 100, 40, 99), -30, 20, 30},
        {"a ring's hole", ring, 300, 300, 80},
        {"on a ring's centre line", ring, 400, 300, -20},
        {"past the arc's end at +y: its round cap", arc, 280, 400, 0},
        {"across from the arc: its nearer cap", arc, 200, 300, 100 * std::numbers::sqrt2 - 20},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(piece_distance(c.piece, c.x, c.y), c.distance, 1e-9) << c.name;
}

TEST(GlassFuse, TheFieldStaysInTheWindowAndFollowsTheScale) {
    const FusedField f = fuse_pieces({disc(10, 10, 40), disc(70, 10, 15)}, 20, 800, 600, 2);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.top, 0);
    EXPECT_LE(f.left + f.width, 1600);
    EXPECT_TRUE(inside(f, 10, 10));
    EXPECT_TRUE(inside(f, 52, 10)) << "the neck between the discs, 2 device pixels a pixel";
    EXPECT_TRUE(fuse_pieces({disc(-200, -200, 40)}, 20, 800, 600, 1).empty());
    EXPECT_TRUE(fuse_pieces({}, 20, 800, 600, 1).empty());
}

}  // namespace
}  // namespace gyrolune::platform
