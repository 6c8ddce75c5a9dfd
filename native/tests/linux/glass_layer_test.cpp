// The Linux glass layer: a scene turned into the rectangles of KWin's blur region (a ring keeps
// its hole, nothing lies outside the window, absurd values are cut down, a container's pieces
// melt across its spacing and other containers' never), the region written onto the window's X
// property and deleted again, never left empty, and glass withdrawn and the change reported when
// the desktop stops blurring.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include <numbers>
#include <utility>
#include <vector>

#include "../support/glass_pieces.h"
#include "page_host_fixture.h"
#include "platform/linux/glass/glass_material.h"
#include "platform/linux/glass/glass_shapes.h"
#include "platform/linux/glass/linux_glass.h"

namespace gyrolune::testing {
namespace {

using platform::GlassArc;
using platform::GlassLayer;
using platform::GlassLayerKind;
using platform::GlassPiece;
using platform::GlassScene;
using platform::linux_host::blur_rectangles;
using platform::linux_host::BlurRect;

constexpr double kPi = std::numbers::pi;

GlassScene scene_of(std::vector<GlassPiece> pieces) {
    return GlassScene{{GlassLayer{GlassLayerKind::shaped, "", 0, std::move(pieces)}}};
}

using gyrolune::testing::disc;

GlassPiece ring(double cx, double cy, double radius, double width) {
    GlassPiece p = disc(cx, cy, radius + width / 2);
    p.band = GlassArc{cx, cy, radius, width, 0, 2 * kPi, false, false};
    return p;
}

bool covered(const std::vector<BlurRect>& rects, int x, int y) {
    for (const BlurRect& r : rects)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    return false;
}

bool inside(const std::vector<BlurRect>& rects, int width, int height) {
    for (const BlurRect& r : rects)
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > width ||
            r.y + r.height > height)
            return false;
    return true;
}

TEST(GlassBlurRegion, ARingKeepsItsHoleAndCoversItsBand) {
    const auto rects = blur_rectangles(scene_of({ring(400, 300, 170, 40)}), 800, 600, 1);
    ASSERT_FALSE(rects.empty());
    EXPECT_TRUE(inside(rects, 800, 600));
    EXPECT_FALSE(covered(rects, 400, 300)) << "the centre of a ring is open";
    EXPECT_FALSE(covered(rects, 400 + 140, 300)) << "inside the band";
    EXPECT_TRUE(covered(rects, 400 + 170, 300));
    EXPECT_TRUE(covered(rects, 400, 300 - 185));
    EXPECT_FALSE(covered(rects, 400 + 200, 300)) << "outside the band";
    EXPECT_LT(rects.size(), 1000u);
}

TEST(GlassBlurRegion, AnArcWithRoundCapsCoversOnlyItsAngles) {
    GlassPiece arc = ring(400, 300, 170, 40);
    arc.band->from = 0;
    arc.band->to = kPi / 2;  // from +x down to +y
    arc.band->round_caps = true;
    const auto rects = blur_rectangles(scene_of({arc}), 800, 600, 1);
    EXPECT_TRUE(covered(rects, 400 + 120, 300 + 120));
    EXPECT_TRUE(covered(rects, 400 + 185, 300 - 5)) << "the round cap reaches past the end";
    EXPECT_FALSE(covered(rects, 400 - 120, 300 - 120));
}

TEST(GlassBlurRegion, StaysInsideTheWindowWhateverThePiecesSay) {
    GlassPiece beyond = disc(-30, -30, 60);  // over the top-left corner
    GlassPiece huge;
    huge.x = -1e12;
    huge.y = 100;
    huge.width = 4e12;
    huge.height = 20;
    huge.corner_radius = -5;
    GlassPiece absurd_ring = ring(1e9, -1e9, 1e15, -40);
    const auto rects = blur_rectangles(scene_of({beyond, huge, absurd_ring}), 800, 600, 2);
    EXPECT_TRUE(inside(rects, 1600, 1200));
    EXPECT_TRUE(covered(rects, 0, 0));
    EXPECT_TRUE(covered(rects, 1599, 220)) << "the long bar, in device pixels";
    EXPECT_FALSE(covered(rects, 800, 800));
}

TEST(GlassBlurRegion, AnEmptySceneOrOneOutsideTheWindowHasNoRectangles) {
    EXPECT_TRUE(blur_rectangles({}, 800, 600, 1).empty());
    EXPECT_TRUE(blur_rectangles(scene_of({disc(-500, -500, 20)}), 800, 600, 1).empty());
    GlassPiece zero = disc(100, 100, 20);
    zero.width = -5;
    EXPECT_TRUE(blur_rectangles(scene_of({zero}), 800, 600, 1).empty());
}

GlassLayer container(std::string name, double spacing, std::vector<GlassPiece> pieces) {
    return GlassLayer{GlassLayerKind::container, std::move(name), spacing, std::move(pieces)};
}

TEST(GlassBlurRegion, AContainersPiecesMeltAcrossItsSpacingAndOtherContainersNever) {
    // Two discs of radius 40 on y = 300, their edges `gap` apart; (mid, 300) lies halfway.
    const struct {
        const char* name;
        double gap;
        bool one_container;
        bool joined;
    } cases[] = {
        {"apart", 30, true, false},
        {"just within the spacing", 18, true, true},
        {"overlapping", -10, true, true},
        {"within the spacing, different containers", 10, false, false},
        {"overlapping, different containers: the union", -10, false, true},
    };
    for (const auto& c : cases) {
        const GlassPiece left = disc(200, 300, 40), right = disc(280 + c.gap, 300, 40);
        GlassScene scene;
        if (c.one_container)
            scene.layers = {container("dial", 20, {left, right})};
        else
            scene.layers = {container("a", 20, {left}), container("b", 20, {right})};
        for (int scale : {1, 2}) {
            const auto rects = blur_rectangles(scene, 800, 600, scale);
            const int mid = static_cast<int>(240 + c.gap / 2);
            EXPECT_EQ(covered(rects, mid * scale, 300 * scale), c.joined)
                << c.name << " x" << scale;
            EXPECT_TRUE(covered(rects, 200 * scale, 300 * scale)) << c.name;
            EXPECT_FALSE(covered(rects, mid * scale, 250 * scale)) << c.name << ": above the gap";
            EXPECT_TRUE(inside(rects, 800 * scale, 600 * scale)) << c.name;
        }
    }
}

// The alpha (0-255) that draw_piece leaves at the pixel (x, y) of a piece drawn alone.
int drawn_alpha(const GlassPiece& piece, int x, int y) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, 500, 300);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    platform::linux_host::draw_piece(cr, piece);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const int alpha =
        cairo_image_surface_get_data(image)[y * cairo_image_surface_get_stride(image) + x];
    cairo_surface_destroy(image);
    return alpha;
}

TEST(GlassShapes, ContinuousCornersBendFartherAlongTheSideAndCapsulesStayRound) {
    GlassPiece card;
    card.x = 50;
    card.y = 50;
    card.width = 400;
    card.height = 200;
    card.corner_radius = 60;
    GlassPiece smooth = card;
    smooth.continuous_corners = true;
    // 47-48 px before the top-right corner, 1-2 px below the top: the circular corner has just
    // begun to bend there (1.2 px), the continuous one has bent by 2 px.
    EXPECT_GT(drawn_alpha(card, 450 - 48, 51), 150);
    EXPECT_LT(drawn_alpha(smooth, 450 - 48, 51), 60);
    // Both are whole along the sides and empty at the very corner.
    EXPECT_EQ(drawn_alpha(smooth, 250, 51), 255);
    EXPECT_EQ(drawn_alpha(smooth, 449, 150), 255);
    EXPECT_EQ(drawn_alpha(smooth, 449, 51), 0);
    // A capsule has no straight side to bend along: its ends stay half circles.
    GlassPiece pill = smooth;
    pill.height = 60;
    pill.corner_radius = 30;
    GlassPiece round = pill;
    round.continuous_corners = false;
    for (const auto& [x, y] : {std::pair{52, 80}, std::pair{60, 62}, std::pair{448, 80}})
        EXPECT_EQ(drawn_alpha(pill, x, y), drawn_alpha(round, x, y)) << x << "," << y;
}

// The brightness (0-255, green) at (x, y) of the light material of `scene` on a 240 x 240 window,
// the window put over a white desktop.
int over_white(const GlassScene& scene, int x, int y) {
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 240);
    cairo_t* cr = cairo_create(window);
    platform::linux_host::GlassMaterial material;
    material.paint(cr, platform::linux_host::scene_shapes(scene, 240, 240, 1), false);
    cairo_destroy(cr);
    cairo_surface_flush(window);
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(window) +
                                                        y * cairo_image_surface_get_stride(window));
    const uint32_t pixel = row[x];  // premultiplied
    cairo_surface_destroy(window);
    return static_cast<int>((pixel >> 8 & 0xff) + (255 - (pixel >> 24)));
}

// Light glass over a white desktop shows where it ends by its shadow, below it most; the glass
// itself stays as clear as its fill, and the desktop farther away is untouched.
TEST(GlassMaterial, LightGlassOverAWhiteDesktopShowsWhereItEnds) {
    GlassLayer melted{
        GlassLayerKind::container, "dial", 24, {disc(100, 110, 30), disc(150, 110, 30)}};
    const struct {
        const char* what;
        GlassScene scene;
        int below_x;  // under the lowest point of the glass
    } cases[] = {
        {"a bead", scene_of({disc(120, 110, 30)}), 120},
        {"two beads melted into one outline", GlassScene{{melted}}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(over_white(c.scene, c.below_x, 110 + 30 + 4), 235) << "just below the glass";
        EXPECT_LT(over_white(c.scene, c.below_x, 110 - 30 - 6), 254) << "above it, fainter";
        EXPECT_GE(over_white(c.scene, c.below_x, 110), 254) << "inside: white glass over white";
        EXPECT_EQ(over_white(c.scene, 10, 10), 255) << "far from it";
    }
}

// The window's blur region as the X server holds it: nullopt when there is no property.
std::optional<std::vector<long>> blur_region(platform::linux_host::WebWindow* w) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->gtk_window()));
    Display* d = GDK_WINDOW_XDISPLAY(gdk);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, GDK_WINDOW_XID(gdk),
                       XInternAtom(d, "_KDE_NET_WM_BLUR_BEHIND_REGION", False), 0, 1 << 20, False,
                       AnyPropertyType, &type, &format, &count, &after, &data);
    if (type == 0) return std::nullopt;
    std::vector<long> values(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    XFree(data);
    return values;
}

// A desktop that blurs behind windows while `on`, as KWin with its blur does, or none.
platform::DisplayCapabilities blurring(bool on) {
    platform::DisplayCapabilities display;
    display.composited = display.blur_announced = on;
    display.shared_memory = display.argb_visual = true;
    return display;
}

TEST_F(PageHostTest, GlassBecomesTheWindowsBlurRegionAndGoesWithTheProperty) {
    bool available = true;
    platform::linux_host::LinuxGlass glass(*host_, [&] { return blurring(available); });
    platform::linux_host::WebWindow* main = host_->find("main");
    ASSERT_TRUE(glass.supported("main"));
    EXPECT_FALSE(glass.supported("settings")) << "its page is painted without GL";
    ASSERT_TRUE(glass.surface("main"));
    EXPECT_FALSE(glass.surface("nowhere"));

    glass.show("main", scene_of({disc(100, 100, 38)}));
    auto region = blur_region(main);
    ASSERT_TRUE(region);
    ASSERT_FALSE(region->empty());
    EXPECT_EQ(region->size() % 4, 0u);

    glass.show("main", {});
    EXPECT_FALSE(blur_region(main)) << "no rectangles: no property, never an empty one";

    // The window shrinks under its glass: the region is cut to the new size.
    glass.show("main", scene_of({disc(100, 100, 38), disc(300, 100, 38)}));
    ASSERT_TRUE(blur_region(main));
    ASSERT_TRUE(host_->show("main").ok());
    (void)host_->set_size("main", {200, 200});
    spin_until(
        [&] { return gtk_widget_get_allocated_width(GTK_WIDGET(main->gtk_window())) == 200; });
    const std::vector<long> cut = blur_region(main).value_or(std::vector<long>{});
    ASSERT_FALSE(cut.empty());
    for (std::size_t i = 0; i + 3 < cut.size(); i += 4)
        EXPECT_LE(cut[i] + cut[i + 2], 200) << "a rectangle past the window's new width";

    available = false;
    EXPECT_FALSE(glass.supported("main"));
    glass.show("main", scene_of({disc(100, 100, 38)}));
    EXPECT_FALSE(blur_region(main)) << "without blur behind windows no window carries any";
}

TEST_F(PageHostTest, GlassThatCanNoLongerBeDrawnGoesAndEveryChangeIsReported) {
    bool available = true;
    int changes = 0;
    platform::linux_host::LinuxGlass glass(*host_, [&] { return blurring(available); });
    glass.on_change([&] { ++changes; });
    platform::linux_host::WebWindow* main = host_->find("main");
    ASSERT_TRUE(glass.supported("main"));
    glass.show("main", scene_of({disc(100, 100, 38)}));
    ASSERT_TRUE(blur_region(main));

    // The compositing manager stops.
    available = false;
    g_signal_emit_by_name(gdk_screen_get_default(), "composited-changed");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(blur_region(main)) << "withdrawn at once";
    g_signal_emit_by_name(gdk_screen_get_default(), "composited-changed");
    EXPECT_EQ(changes, 1) << "no change, no report";

    // KWin's announcement on the root window comes back.
    available = true;
    GdkDisplay* display = gdk_display_get_default();
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Atom atom = XInternAtom(x, "_KDE_NET_WM_BLUR_BEHIND_REGION", False);
    const long none = 0;
    XChangeProperty(x, DefaultRootWindow(x), atom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&none), 0);
    XFlush(x);
    EXPECT_TRUE(spin_until([&] { return changes == 2; })) << "the announcement is followed";
    XDeleteProperty(x, DefaultRootWindow(x), atom);
    XFlush(x);
}

}  // namespace
}  // namespace gyrolune::testing
