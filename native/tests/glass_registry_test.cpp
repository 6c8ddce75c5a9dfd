// Each window's glass registry on the fake platform: frames, corner radii and the flip, group
// spacing, ids moving between groups, stale views and groups, the order of the window view's
// children, and the scene the platform is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glass/registry.h"
#include "support/glass_app.h"

namespace gyrolune::glass {
namespace {

using platform::GlassLayerKind;
using platform::GlassPiece;
using platform::GlassScene;
using platform::GlassSurface;

GlassRegion region(std::string id, std::optional<std::string> group = std::nullopt,
                   double fuse = 0) {
    GlassRegion r;
    r.id = std::move(id);
    r.x = 10;
    r.y = 100;
    r.width = 40;
    r.height = 50;
    r.group = std::move(group);
    r.fuse = fuse;
    return r;
}

const GlassSurface kFlipped{800, 800, true, true};

const GlassPiece& only_piece(const WindowGlass& w, const std::string& id) {
    return w.views.at(id).look;
}

TEST(GlassRegistry, FramesClampSizesAndRadiiAndFlipForAViewWhoseYPointsUp) {
    const struct {
        const char* name;
        double width, height, radius;
        GlassSurface surface;
        double x, y, w, h, corner;
    } cases[] = {
        {"width -5 gives a frame of width 0", -5, 50, 8, kFlipped, 10, 100, 0, 50, 0},
        {"radius 999 on 40 x 20 gives 10", 40, 20, 999, kFlipped, 10, 100, 40, 20, 10},
        {"a negative radius gives 0", 40, 20, -3, kFlipped, 10, 100, 40, 20, 0},
        {"y up: 800 - 100 - 50", 40, 50, 0, {800, 800, false, false}, 10, 650, 40, 50, 0},
    };
    for (const auto& c : cases) {
        WindowGlass w;
        GlassRegion r = region("a");
        r.width = c.width;
        r.height = c.height;
        r.radius = c.radius;
        apply_window_glass(w, {r}, c.surface);
        const GlassPiece& p = only_piece(w, "a");
        EXPECT_EQ((std::vector<double>{p.x, p.y, p.width, p.height, p.corner_radius}),
                  (std::vector<double>{c.x, c.y, c.w, c.h, c.corner}))
            << c.name;
    }
}

TEST(GlassRegistry, AGroupSharesOneContainerSpacedByItsLargestFuse) {
    const struct {
        const char* name;
        std::vector<double> fuses;
        double spacing;
    } cases[] = {
        {"20, 0 and absent", {20, 0, 0}, 20},
        {"all negative", {-4, -1}, 0},
    };
    for (const auto& c : cases) {
        WindowGlass w;
        std::vector<GlassRegion> list;
        for (std::size_t i = 0; i < c.fuses.size(); ++i)
            list.push_back(region("dial-" + std::to_string(i), "dial", c.fuses[i]));
        apply_window_glass(w, list, kFlipped);
        ASSERT_EQ(w.groups.size(), 1u) << c.name;
        EXPECT_EQ(w.groups.at("dial").spacing, c.spacing) << c.name;
        EXPECT_EQ(w.groups.at("dial").views.size(), c.fuses.size()) << c.name;
        EXPECT_EQ(w.children, (std::vector<GlassChild>{{GlassLayerKind::container, "dial"}}));
    }
}

TEST(GlassRegistry, AnIdMovedOutOfItsGroupGetsANewViewBelowTheOthers) {
    WindowGlass w;
    apply_window_glass(w, {region("hint"), region("dial-0", "dial"), region("dial-1", "dial")},
                       kFlipped);
    EXPECT_EQ(w.children, (std::vector<GlassChild>{{GlassLayerKind::container, "dial"},
                                                   {GlassLayerKind::view, "hint"}}));

    apply_window_glass(w, {region("hint"), region("dial-0"), region("dial-1", "dial")}, kFlipped);
    EXPECT_EQ(w.views.at("dial-0").group, std::nullopt);
    EXPECT_EQ(w.groups.at("dial").views, (std::vector<std::string>{"dial-1"}));
    EXPECT_EQ(w.children, (std::vector<GlassChild>{{GlassLayerKind::view, "dial-0"},
                                                   {GlassLayerKind::container, "dial"},
                                                   {GlassLayerKind::view, "hint"}}));

    // The group no region names any more goes, with its container.
    apply_window_glass(w, {region("hint"), region("dial-0")}, kFlipped);
    EXPECT_TRUE(w.groups.empty());
    EXPECT_EQ(w.children, (std::vector<GlassChild>{{GlassLayerKind::view, "dial-0"},
                                                   {GlassLayerKind::view, "hint"}}));
}

TEST(GlassRegistry, TheSameIdTwiceInOneListIsOneViewWithTheLaterLook) {
    WindowGlass w;
    GlassRegion later = region("a", "g");
    later.x = 70;
    later.clear = true;
    later.tint = std::array<std::uint8_t, 4>{255, 0, 0, 128};
    apply_window_glass(w, {region("a", "g"), later}, kFlipped);
    ASSERT_EQ(w.views.size(), 1u);
    EXPECT_EQ(w.groups.at("g").views.size(), 1u);
    const GlassPiece& p = only_piece(w, "a");
    EXPECT_EQ(p.x, 70);
    EXPECT_TRUE(p.clear);
    EXPECT_EQ(p.tint, (platform::GlassTint{255, 0, 0, 128}));
}

TEST(NativeGlass, TheSceneFollowsTheListAndAnEmptyListClearsIt) {
    testing::GlassApp t;
    GlassRegion band = region("dial-band");
    band.shaped = true;
    band.band = std::array<double, 4>{170, 40, -2.0, 1.0};
    t.native.sync("main", {region("hint"), region("dial-0", "dial", 20), band});

    const GlassScene scene = t.glass().scene("main");
    ASSERT_EQ(scene.layers.size(), 3u);
    // The shaped layer came first, so the flat views created after it lie below it.
    EXPECT_EQ(scene.layers[0].kind, GlassLayerKind::container);
    EXPECT_EQ(scene.layers[0].spacing, 20);
    EXPECT_EQ(scene.layers[1].kind, GlassLayerKind::view);
    EXPECT_EQ(scene.layers[2].kind, GlassLayerKind::shaped);
    ASSERT_EQ(scene.layers[2].pieces.size(), 1u);
    ASSERT_TRUE(scene.layers[2].pieces[0].band);
    EXPECT_EQ(scene.layers[2].pieces[0].band->radius, 170);

    t.native.sync("main", {});
    EXPECT_TRUE(t.glass().scene("main").layers.empty());
    EXPECT_TRUE(t.native.registry("main")->views.empty());
    EXPECT_EQ(t.native.shaped().layer("main"), nullptr);
}

TEST(NativeGlass, AListOfShapedRegionsOnlyEmptiesTheFlatRegistry) {
    testing::GlassApp t;
    t.native.sync("main", {region("dial-0", "dial"), region("hint")});
    GlassRegion ring = region("dial-band");
    ring.shaped = true;
    ring.band = std::array<double, 4>{200, 30, 0, 6.283184307179586};
    t.native.sync("main", {ring});
    EXPECT_TRUE(t.native.registry("main")->views.empty());
    EXPECT_TRUE(t.native.registry("main")->groups.empty());
    const GlassScene scene = t.glass().scene("main");
    ASSERT_EQ(scene.layers.size(), 1u);
    EXPECT_EQ(scene.layers[0].kind, GlassLayerKind::shaped);
}

TEST(NativeGlass, AWindowWithoutASurfaceGetsNothing) {
    testing::GlassApp t;
    t.glass().surfaces["settings"] = std::nullopt;
    t.native.sync("settings", {region("sidebar")});
    EXPECT_TRUE(t.glass().shown.empty());
    EXPECT_EQ(t.native.registry("settings"), nullptr);
}

}  // namespace
}  // namespace gyrolune::glass
