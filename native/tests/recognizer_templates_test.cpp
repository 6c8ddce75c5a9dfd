#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "recognizer/recognizer.h"

namespace gyrolune::recognizer {
namespace {

const Recognizer& builtins() {
    static const Recognizer r = Recognizer::with_custom({});
    return r;
}

struct NameRun {
    std::size_t first;
    std::size_t count;
    std::string name;
};

// The tie rules depend on this order.
TEST(RecognizerTemplates, BuiltInOrder) {
    const NameRun runs[] = {{0, 40, "circle"},   {40, 7, "bolt"},    {47, 6, "c"}, {53, 2, "s"},
                            {55, 1, "caret"},    {56, 1, "v"},       {57, 2, "m"}, {59, 2, "w"},
                            {61, 6, "triangle"}, {67, 16, "square"}, {83, 3, "l"}};
    const auto& templates = builtins().templates();
    ASSERT_EQ(templates.size(), BUILTIN_SHAPE_COUNT);
    ASSERT_EQ(builtins().shapes().size(), BUILTIN_SHAPE_COUNT);
    for (const NameRun& run : runs) {
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            EXPECT_EQ(templates[i].name, run.name) << i;
            EXPECT_EQ(builtins().shapes()[i].name, run.name) << i;
        }
    }
}

TEST(RecognizerTemplates, EveryBuiltInShapeIsRecognisedAsItself) {
    for (const Shape& shape : builtins().shapes()) {
        const auto m = builtins().recognize(shape.points);
        ASSERT_TRUE(m) << shape.name << ": " << builtins().explain(shape.points);
        EXPECT_EQ(m->gesture, shape.name);
        EXPECT_NEAR(m->score, 1, 1e-6) << shape.name;
    }
}

TEST(RecognizerTemplates, FirstCircleIsAFullTurnFromAngleZero) {
    const Points& first = builtins().shapes()[0].points;
    ASSERT_EQ(first.size(), 49u);
    EXPECT_NEAR(first[0].x, 45, 1e-12);
    EXPECT_NEAR(first[12].y, 45, 1e-12);  // a quarter turn on: straight below (y grows down)
    EXPECT_NEAR(first[48].x, 45, 1e-12);
    EXPECT_NEAR(first[48].y, 0, 1e-9);
}

// Sum of the signed turns along a path: negative turns anticlockwise on screen.
double turning(const Points& p, std::size_t from, std::size_t to) {
    double total = 0;
    for (std::size_t i = from + 1; i + 1 < to; ++i) {
        const double a = std::atan2(p[i].y - p[i - 1].y, p[i].x - p[i - 1].x);
        const double b = std::atan2(p[i + 1].y - p[i].y, p[i + 1].x - p[i].x);
        total += std::remainder(b - a, 2 * std::numbers::pi);
    }
    return total * 180 / std::numbers::pi;
}

TEST(RecognizerTemplates, SIsTwoBowlsTurningOppositeWays) {
    const Points& s = builtins().shapes()[53].points;
    ASSERT_EQ(s.size(), 98u);
    EXPECT_LT(s.front().y, s.back().y);        // drawn top to bottom
    EXPECT_NEAR(turning(s, 0, 49), -220, 10);  // upper bowl anticlockwise
    EXPECT_NEAR(turning(s, 49, 98), 220, 10);  // lower bowl clockwise
    const Points& reversed = builtins().shapes()[54].points;
    ASSERT_EQ(reversed.size(), 98u);
    for (std::size_t i = 0; i < 98; ++i) EXPECT_EQ(reversed[i], s[97 - i]) << i;
}

TEST(RecognizerTemplates, SquaresStandOnACornerThenUpright) {
    const double d = 50 / std::sqrt(2.0);
    for (std::size_t i = 61; i < 83; ++i) {
        const Points& p = builtins().shapes()[i].points;
        EXPECT_EQ(p.front(), p.back()) << i;  // every polygon is closed
    }
    EXPECT_NEAR(builtins().shapes()[67].points[0].y, -50, 1e-12);  // top corner
    for (std::size_t i = 75; i < 83; ++i) {
        for (const Point& corner : builtins().shapes()[i].points) {
            EXPECT_NEAR(std::abs(corner.x), d, 1e-9) << i;
            EXPECT_NEAR(std::abs(corner.y), d, 1e-9) << i;
        }
    }
    // Start at the top-left corner, forwards (clockwise on screen), then backwards.
    EXPECT_NEAR(builtins().shapes()[75].points[0].x, -d, 1e-9);
    EXPECT_NEAR(builtins().shapes()[75].points[1].x, d, 1e-9);
    EXPECT_NEAR(builtins().shapes()[76].points[1].y, d, 1e-9);
}

TEST(RecognizerCustom, SamplesFollowTheBuiltInsAndRegroupByName) {
    const Points hook = {{0, 0}, {40, 10}, {70, 50}, {60, 90}, {20, 100}};
    const Points zed = {{0, 0}, {100, 0}, {0, 40}, {100, 100}, {0, 120}};
    const Points dot = {{5, 5}};
    const CustomShape custom[] = {
        {"custom-1", {hook, zed}}, {"circle", {hook}}, {"custom-2", {dot}}, {"custom-1", {zed}}};
    const Recognizer r = Recognizer::with_custom(custom);

    ASSERT_EQ(r.shapes().size(), BUILTIN_SHAPE_COUNT + 5);
    ASSERT_EQ(r.templates().size(), BUILTIN_SHAPE_COUNT + 4);  // the dot has no template
    EXPECT_EQ(r.shapes()[BUILTIN_SHAPE_COUNT + 3].name, "custom-2");
    EXPECT_EQ(r.templates()[BUILTIN_SHAPE_COUNT + 3].name, "custom-1");

    const std::vector<CustomShape> expected = {{"custom-1", {hook, zed, zed}}, {"custom-2", {dot}}};
    EXPECT_EQ(r.custom_shapes(), expected);
    EXPECT_TRUE(builtins().custom_shapes().empty());
}

TEST(RecognizerCustom, RecordedSampleIsRecognisedAsItsGesture) {
    Points spiral;
    for (int k = 0; k <= 300; ++k) {
        const double t = k / 300.0, a = t * 5 * std::numbers::pi;
        spiral.push_back({(10 + 90 * t) * std::cos(a), (10 + 90 * t) * std::sin(a)});
    }
    const CustomShape custom[] = {{"custom-7", {spiral}}};
    const Recognizer r = Recognizer::with_custom(custom);
    const auto m = r.recognize(spiral);
    ASSERT_TRUE(m) << r.explain(spiral);
    EXPECT_EQ(m->gesture, "custom-7");
    EXPECT_EQ(r.scores(spiral).size(), GESTURE_IDS.size() + 1);
}

}  // namespace
}  // namespace gyrolune::recognizer
