// Stroke normalisation for the recogniser: every point list becomes 64 evenly spaced, smoothed
// points and then a unit vector of 128 numbers that can be compared by a rotation-tolerant cosine.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace gyrolune::recognizer {

// Screen convention: y grows downwards, so a growing angle turns clockwise on screen.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
using Points = std::vector<Point>;

inline constexpr std::size_t RESAMPLED_POINTS = 64;
inline constexpr std::size_t SMOOTHING_HALF_WIDTH = 2;
inline constexpr double SCALE_TARGET = 250.0;
inline constexpr std::size_t VECTOR_SIZE = 128;
inline constexpr double ROTATION_LIMIT = 0.5235987755982988;  // pi / 6
inline constexpr double SCORE_GATE = 0.78;
inline constexpr double MARGIN_GATE = 0.012;
inline constexpr double STRAIGHTNESS_GATE = 1.18;
// Shortest stroke worth recognising; applied by the callers, not by `recognize`.
inline constexpr double LENGTH_GATE = 60.0;
// Any length, interval or norm at or below this counts as zero.
inline constexpr double SMALLEST_LENGTH = 2.220446049250313e-16;

using Vector = std::array<double, VECTOR_SIZE>;

// Sum of the straight distances between consecutive points; 0 for fewer than two points.
double polyline_length(std::span<const Point> points);

// 64 points at equal distances along the polyline. None for fewer than two points, a zero
// length, or a coordinate that is not a finite number.
std::optional<Points> resample(std::span<const Point> points);

// `resample`, then every point replaced by the mean of itself and up to two neighbours each side.
std::optional<Points> prepare(std::span<const Point> points);

// `prepare`, scaled so the larger side of the bounding box is 250, centred on the centroid and
// flattened to x0, y0, x1, y1, ... with Euclidean length 1.
std::optional<Vector> vectorize(std::span<const Point> points);

// The same as `vectorize` for points that are already prepared.
std::optional<Vector> vectorize_prepared(std::span<const Point> prepared);

// Cosine of the two vectors after the best rotation within +-30 degrees, mapped to [0, 1]:
// 1 for identical vectors, 1/6 against the negation.
double similarity(const Vector& a, const Vector& b);

// Length of the prepared stroke over the larger of 1 and its bounding-box diagonal: 1 for a
// straight line, about pi for a closed circle, 0 when the points cannot be prepared.
double straightness(std::span<const Point> points);

}  // namespace gyrolune::recognizer
