// The shaped glass layer: its lenient reader, its per-window layer and the band's outline.
#include <gtest/gtest.h>

#include <numbers>

#include "glass/shaped.h"

namespace gyrolune::glass {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(ShapedGlassReader, AnyFaultEmptiesTheWholeList) {
    const struct {
        const char* name;
        const char* text;
        std::size_t count;
    } cases[] = {
        {"two regions, ignored keys", R"([{"id":"a","x":1,"y":2,"width":3,"height":4,"group":"g",
            "fuse":"any","shaped":7},{"id":"b","x":0,"y":0,"width":1,"height":1}])",
         2},
        {"nulls for the optional keys",
         R"([{"id":"a","x":1,"y":2,"width":3,"height":4,"radius":null,"tint":null,"band":null}])",
         1},
        {"a region without id", R"([{"id":"a","x":1,"y":2,"width":3,"height":4},
            {"x":1,"y":2,"width":3,"height":4}])",
         0},
        {"a clear that is a number", R"([{"id":"a","x":1,"y":2,"width":3,"height":4,"clear":1}])",
         0},
        {"a band holding text", R"([{"id":"a","x":1,"y":2,"width":3,"height":4,"band":["x"]}])", 0},
        {"not JSON", "[{", 0},
        {"not a list", R"({"id":"a"})", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(read_shaped_regions(c.text).size(), c.count) << c.name;
}

TEST(ShapedGlassLayer, IsCreatedByAListAndRemovedByAnEmptyOrUnreadableOne) {
    ShapedGlass shaped;
    shaped.sync("main", "[]");
    EXPECT_EQ(shaped.layer("main"), nullptr);
    shaped.sync("main", R"([{"id":"a","x":1,"y":2,"width":3,"height":4},
                            {"id":"b","x":1,"y":2,"width":3,"height":4}])");
    ASSERT_NE(shaped.layer("main"), nullptr);
    shaped.sync("main", R"([{"id":"c","x":1,"y":2,"width":3,"height":4}])");
    ASSERT_EQ(shaped.layer("main")->size(), 1u) << "the second list replaces the first";
    EXPECT_EQ(shaped.layer("main")->front().id, "c");
    shaped.sync("main", R"([{"x":1}])");
    EXPECT_EQ(shaped.layer("main"), nullptr);
}

TEST(BandShape, CoversTheAnglesBetweenItsEndsOrClosesIntoARing) {
    const struct {
        const char* name;
        BandShape band;
        platform::GlassArc arc;
    } cases[] = {
        {"increasing", {170, 40, -2.0, 1.0}, {200, 200, 170, 40, -2.0, 1.0, false, true}},
        {"reversed: the same arc, drawn backwards",
         {170, 40, 1.0, -2.0},
         {200, 200, 170, 40, 1.0, -2.0, true, true}},
        {"a span of 2π less the slack is a ring",
         {200, 30, 0, 6.283184307179586},
         {200, 200, 200, 30, 0, 2 * kPi, false, false}},
        {"more than a full turn, backwards, is a ring from 0",
         {200, 30, 1, -7},
         {200, 200, 200, 30, 0, 2 * kPi, false, false}},
        {"just short of the slack stays an arc",
         {200, 30, 0, 6.2831},
         {200, 200, 200, 30, 0, 6.2831, false, true}},
        {"negative radius and width count as 0",
         {-5, -40, 0, 1},
         {200, 200, 0, 0, 0, 1, false, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(band_path(c.band, 0, 0, 400, 400), c.arc) << c.name;
}

TEST(ShapedPiece, ABandOfThreeNumbersIsARoundedRectangleAndAbsentKeysTakeTheirDefaults) {
    const std::vector<ShapedRegion> regions = read_shaped_regions(
        R"([{"id":"a","x":10,"y":20,"width":40,"height":20,"radius":999,"band":[1,2,3],
             "tint":[255,0,0]},
            {"id":"b","x":0,"y":0,"width":300,"height":300,"band":[100,20,0,1],
             "tint":[255,90,54,255],"clear":true}])");
    ASSERT_EQ(regions.size(), 2u);
    const platform::GlassPiece a = shaped_piece(regions[0]);
    EXPECT_FALSE(a.band);
    EXPECT_FALSE(a.clear);
    EXPECT_FALSE(a.tint) << "fewer than four tint values leave it untinted";
    EXPECT_EQ(a.corner_radius, 10);
    EXPECT_TRUE(a.continuous_corners) << "the shaped layer's rounded rectangles are continuous";
    const platform::GlassPiece b = shaped_piece(regions[1]);
    ASSERT_TRUE(b.band);
    EXPECT_EQ(b.band->cx, 150);
    EXPECT_EQ(b.corner_radius, 0) << "no radius: square corners";
    EXPECT_TRUE(b.clear);
    EXPECT_EQ(b.tint, (platform::GlassTint{255, 90, 54, 255}));
}

}  // namespace
}  // namespace gyrolune::glass
