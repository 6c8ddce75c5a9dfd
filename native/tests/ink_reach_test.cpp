// The ink overlay follows a stroke across monitors: it grows over each monitor the stroke crosses
// and hands the page the whole stroke again with the new origin, so no part of the ink is lost at
// the seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/surfaces_app.h"
#include "surfaces/ink.h"
#include "surfaces/surfaces.h"

namespace gyrolune::surfaces {
namespace {

using platform::Monitor;
using testing::SurfacesApp;

struct ReachFixture : ::testing::Test {
    ReachFixture() {
        // Side by side, the right one larger and lower at its bottom; a third far below the first.
        t.host().set_monitors({Monitor{"left", {0, 0}, {1920, 1080}, 1.0},
                               Monitor{"right", {1920, 0}, {2560, 1440}, 1.0},
                               Monitor{"below", {0, 1440}, {1920, 1080}, 1.0}},
                              0);
        t.host().set_cursor(platform::PhysicalPoint{1800, 500});
    }
    void begin(std::vector<gesture::InkPoint> ink, gesture::StrokeId stroke) {
        surface.show_ink_overlay(t.handle, std::move(ink), stroke);
    }
    void move(double x, double y, gesture::StrokeId stroke) {
        surface.follow_ink(t.handle, {x, y}, stroke);
    }
    // The stroke payloads sent to main since the last look, and main's geometry changes.
    std::vector<std::string> sent() {
        t.host().drain();
        std::vector<std::string> out;
        for (const auto& e : t.host().events_to("main")) {
            if (e.event == "gesture-stroke") out.push_back(e.payload);
        }
        for (const auto& c : t.host().calls_to("main")) {
            if (c.op == "set_position" || c.op == "set_size") out.push_back(c.op + " " + c.detail);
        }
        t.host().clear_records();
        return out;
    }

    SurfacesApp t;
    gesture::InkSurface surface = make_ink_surface(t.services);
};

using Sent = std::vector<std::string>;

TEST_F(ReachFixture, AStrokeAcrossTheSeamGrowsTheOverlayAndRedrawsTheWholeStroke) {
    begin({{1800, 500}}, 1);
    EXPECT_EQ(sent().back(), "set_size 1920x1080") << "laid over the left monitor";
    move(1850, 500, 1);
    EXPECT_EQ(sent(), Sent{}) << "still on the left monitor";

    move(1990, 510, 1);
    EXPECT_EQ(
        sent(),
        (Sent{
            R"({"phase":"begin","points":[[1800.0,500.0],[1850.0,500.0],[1990.0,510.0]],"origin":[0.0,0.0],"gesture":null,"label":null})",
            "set_size 4480x1440"}));
    move(2600, 1300, 1);
    EXPECT_EQ(sent(), Sent{}) << "inside the grown overlay";

    // Down to the third monitor: the overlay covers all three.
    move(500, 1500, 1);
    const Sent third = sent();
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[1], "set_size 4480x2520");

    // The next stroke starts on one monitor again.
    begin({{100, 100}}, 2);
    EXPECT_EQ(sent().back(), "set_size 1920x1080");
}

TEST_F(ReachFixture, OnlyTheShownStrokeIsFollowed) {
    // Points of a stroke whose begin has not been shown yet are kept, and count once it is.
    move(1850, 500, 1);
    begin({{1800, 500}}, 1);
    sent();
    move(2000, 500, 1);
    const Sent grown = sent();
    ASSERT_FALSE(grown.empty());
    EXPECT_NE(grown[0].find(R"("points":[[1800.0,500.0],[1850.0,500.0],[2000.0,500.0]])"),
              std::string::npos)
        << grown[0];

    // An older stroke's late points, a stroke that yielded to the dial: nothing moves.
    move(100, 1500, 0);
    EXPECT_EQ(sent(), Sent{});
    ASSERT_TRUE(show_named_surface(t.handle, t.services, "dial").ok());
    sent();
    begin({{1800, 500}}, 2);
    move(2000, 500, 2);
    EXPECT_EQ(sent(), Sent{}) << "the dial keeps the overlay";
}

TEST(InkReach, TheUnionHoldsBothRectangles) {
    const Monitor a{"a", {0, 0}, {1920, 1080}, 2.0};
    EXPECT_EQ(union_of(a, Monitor{"b", {-1280, 200}, {1280, 1024}, 1.0}),
              (Monitor{"a", {-1280, 0}, {3200, 1224}, 2.0}));
    EXPECT_EQ(union_of(a, a), a);
}

}  // namespace
}  // namespace gyrolune::surfaces
