#include "recognizer/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace gyrolune::recognizer {
namespace {

Points circle_points(int n, double radius) {
    Points p;
    for (int k = 0; k <= n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

// An asymmetric hook, so that rotations and reflections of it differ.
const Points kHook = {{0, 0}, {40, 10}, {70, 50}, {60, 90}, {20, 100}};

Vector rotated(const Vector& v, double degrees) {
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    Vector out;
    for (std::size_t k = 0; k < VECTOR_SIZE; k += 2) {
        out[k] = v[k] * c - v[k + 1] * s;
        out[k + 1] = v[k] * s + v[k + 1] * c;
    }
    return out;
}

TEST(RecognizerResample, SegmentGivesUnitSteps) {
    const Points segment = {{0, 0}, {63, 0}};
    const auto r = resample(segment);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 64u);
    for (int k = 0; k < 64; ++k) {
        EXPECT_NEAR((*r)[k].x, k, 1e-9) << k;
        EXPECT_EQ((*r)[k].y, 0) << k;
    }
}

TEST(RecognizerResample, AlwaysSixtyFourPointsFromStartToEnd) {
    const Points many = circle_points(500, 80);  // far more than 64 segments
    const Points two_segments = {{0, 0}, {10, 0}, {10, 30}};
    const Points with_repeats = {{5, 5}, {5, 5}, {5, 5}, {50, 5}, {50, 5}, {50, 80}};
    for (const Points* input : {&many, &two_segments, &with_repeats}) {
        const auto r = resample(*input);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->size(), 64u);
        EXPECT_EQ(r->front(), input->front());
        EXPECT_NEAR(r->back().x, input->back().x, 1e-6);
        EXPECT_NEAR(r->back().y, input->back().y, 1e-6);
    }
}

TEST(RecognizerPrepare, AveragingPullsTheEndsIn) {
    const Points segment = {{0, 0}, {63, 0}};
    const auto p = prepare(segment);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->size(), 64u);
    std::vector<double> expected = {1, 1.5};
    for (int k = 2; k <= 61; ++k) expected.push_back(k);
    expected.push_back(61.5);
    expected.push_back(62);
    for (int k = 0; k < 64; ++k) {
        EXPECT_NEAR((*p)[k].x, expected[k], 1e-9) << k;
        EXPECT_EQ((*p)[k].y, 0) << k;
    }
}

TEST(RecognizerVectorize, UnitLengthCentredAndIndependentOfScaleAndPlace) {
    const auto v = vectorize(kHook);
    ASSERT_TRUE(v);
    double sum = 0, cx = 0, cy = 0;
    for (std::size_t k = 0; k < VECTOR_SIZE; k += 2) {
        sum += (*v)[k] * (*v)[k] + (*v)[k + 1] * (*v)[k + 1];
        cx += (*v)[k];
        cy += (*v)[k + 1];
    }
    EXPECT_NEAR(sum, 1, 1e-12);
    EXPECT_NEAR(cx, 0, 1e-12);
    EXPECT_NEAR(cy, 0, 1e-12);

    // The same hook, a thousand times smaller and far away; then at 1e300 times the size.
    for (double factor : {1e-3, 1e300}) {
        Points moved;
        for (Point p : kHook)
            moved.push_back({p.x * factor + 5e3 * factor, p.y * factor - 7 * factor});
        const auto w = vectorize(moved);
        ASSERT_TRUE(w) << factor;
        for (std::size_t k = 0; k < VECTOR_SIZE; ++k) EXPECT_NEAR((*w)[k], (*v)[k], 1e-9) << k;
    }
}

TEST(RecognizerSimilarity, RotationIsForgivenUpToThirtyDegrees) {
    const Vector v = *vectorize(kHook);
    Vector negated;
    for (std::size_t k = 0; k < VECTOR_SIZE; ++k) negated[k] = -v[k];
    EXPECT_NEAR(similarity(v, v), 1, 1e-7);
    EXPECT_NEAR(similarity(v, rotated(v, 20)), 1, 1e-7);
    EXPECT_NEAR(similarity(rotated(v, -20), v), 1, 1e-7);
    EXPECT_NEAR(similarity(v, rotated(v, 40)), 1 - 10.0 / 180, 1e-9);
    EXPECT_NEAR(similarity(v, rotated(v, -40)), 1 - 10.0 / 180, 1e-9);
    EXPECT_NEAR(similarity(v, negated), 1.0 / 6, 1e-9);
}

TEST(RecognizerSimilarity, NanVectorScoresZero) {
    Vector v = *vectorize(kHook);
    Vector broken = v;
    broken[7] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(similarity(v, broken), 0);
}

TEST(RecognizerStraightness, LineIsOneAndCircleIsPiOverRootTwo) {
    EXPECT_DOUBLE_EQ(straightness(Points{{0, 0}, {120, 160}}), 1.0);  // length 200
    // A full circle: its length over its bounding box's diagonal (pi / sqrt 2), a little less
    // after smoothing has pulled the ends in.
    const double round = straightness(circle_points(200, 100));
    EXPECT_GT(round, 2.1);
    EXPECT_LT(round, std::numbers::pi / std::sqrt(2.0));
    // A tiny stroke (length 0.2, diagonal 0.14) is measured against a diagonal of 1.
    const double tiny = straightness(Points{{0, 0}, {0.1, 0}, {0.1, 0.1}});
    EXPECT_GT(tiny, 0.15);
    EXPECT_LE(tiny, 0.2);
}

struct Degenerate {
    std::string name;
    Points points;
};

// Inputs that are no stroke at all: every stage answers none (or 0), and none of them hangs.
TEST(RecognizerGeometry, DegenerateInputGivesNoneWithoutHanging) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double big = std::numeric_limits<double>::max();
    const Degenerate cases[] = {
        {"empty", {}},
        {"one point", {{3, 4}}},
        {"identical points", {{3, 4}, {3, 4}, {3, 4}}},
        {"below the smallest length", {{0, 0}, {1e-300, 0}}},
        {"nan", {{0, 0}, {nan, 10}, {20, 20}}},
        {"infinity", {{0, 0}, {inf, 10}, {20, 20}}},
        {"length overflows", {{-big, 0}, {big, 0}, {big, big}}},
        // Steps smaller than a double can tell apart at this magnitude: interpolation lands
        // back on the previous point.
        {"steps lost to rounding", {{1e17, 0}, {1e17 + 64, 0}, {1e17 + 64, 64}}},
    };
    for (const Degenerate& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(vectorize(c.points));
        EXPECT_EQ(straightness(c.points), 0);
        if (c.name != "steps lost to rounding") {
            EXPECT_FALSE(resample(c.points));
        }
    }
}

TEST(RecognizerGeometry, PolylineLength) {
    EXPECT_EQ(polyline_length(Points{}), 0);
    EXPECT_EQ(polyline_length(Points{{1, 1}}), 0);
    EXPECT_DOUBLE_EQ(polyline_length(Points{{0, 0}, {3, 4}, {3, 10}}), 11);
}

}  // namespace
}  // namespace gyrolune::recognizer
