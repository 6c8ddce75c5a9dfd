#include "recognizer/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gyrolune::recognizer {
namespace {

// The plain root is several times faster than hypot; hypot takes over only where the squares
// overflow, so huge coordinates still measure correctly.
double distance(Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    return std::isfinite(squared) ? std::sqrt(squared) : std::hypot(dx, dy);
}

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

struct Box {
    double width = 0;
    double height = 0;
};

Box bounding_box(std::span<const Point> points) {
    double min_x = points[0].x, max_x = points[0].x;
    double min_y = points[0].y, max_y = points[0].y;
    for (const Point& p : points) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    return {max_x - min_x, max_y - min_y};
}

}  // namespace

double polyline_length(std::span<const Point> points) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) length += distance(points[i - 1], points[i]);
    return length;
}

std::optional<Points> resample(std::span<const Point> points) {
    if (points.size() < 2) return std::nullopt;
    if (!std::all_of(points.begin(), points.end(), finite)) return std::nullopt;
    const double length = polyline_length(points);
    const double interval = length / static_cast<double>(RESAMPLED_POINTS - 1);
    if (!std::isfinite(interval) || interval <= SMALLEST_LENGTH) return std::nullopt;

    Points out;
    out.reserve(RESAMPLED_POINTS);
    out.push_back(points[0]);
    double walked = 0;
    Point previous = points[0];
    std::size_t i = 1;
    // Points beyond the 64th are dropped anyway, so the walk stops there. That also ends it when
    // coordinates are so large that an interpolated point rounds back onto the previous one.
    while (i < points.size() && out.size() < RESAMPLED_POINTS) {
        const double d = distance(previous, points[i]);
        if (d <= SMALLEST_LENGTH) {
            ++i;
        } else if (walked + d >= interval) {
            const double t = (interval - walked) / d;
            const Point q{previous.x + t * (points[i].x - previous.x),
                          previous.y + t * (points[i].y - previous.y)};
            out.push_back(q);
            previous = q;
            walked = 0;
        } else {
            walked += d;
            previous = points[i];
            ++i;
        }
    }
    while (out.size() < RESAMPLED_POINTS) out.push_back(points.back());
    return out;
}

std::optional<Points> prepare(std::span<const Point> points) {
    std::optional<Points> resampled = resample(points);
    if (!resampled) return std::nullopt;
    const Points& r = *resampled;
    const std::size_t last = r.size() - 1;
    Points out(r.size());
    for (std::size_t i = 0; i <= last; ++i) {
        const std::size_t from = i >= SMOOTHING_HALF_WIDTH ? i - SMOOTHING_HALF_WIDTH : 0;
        const std::size_t to = std::min(last, i + SMOOTHING_HALF_WIDTH);
        double sx = 0, sy = 0;
        for (std::size_t k = from; k <= to; ++k) {
            sx += r[k].x;
            sy += r[k].y;
        }
        const double n = static_cast<double>(to - from + 1);
        out[i] = {sx / n, sy / n};
        // Sums of coordinates near the largest double overflow; such a stroke is not a gesture.
        if (!finite(out[i])) return std::nullopt;
    }
    return out;
}

std::optional<Vector> vectorize_prepared(std::span<const Point> prepared) {
    if (prepared.size() != RESAMPLED_POINTS) return std::nullopt;
    const Box box = bounding_box(prepared);
    const double size = std::max(box.width, box.height);
    if (!std::isfinite(size) || size <= SMALLEST_LENGTH) return std::nullopt;

    const double scale = SCALE_TARGET / size;
    double cx = 0, cy = 0;
    for (const Point& p : prepared) {
        cx += p.x * scale;
        cy += p.y * scale;
    }
    cx /= static_cast<double>(prepared.size());
    cy /= static_cast<double>(prepared.size());

    Vector v;
    double sum = 0;
    for (std::size_t k = 0; k < prepared.size(); ++k) {
        v[2 * k] = prepared[k].x * scale - cx;
        v[2 * k + 1] = prepared[k].y * scale - cy;
        sum += v[2 * k] * v[2 * k] + v[2 * k + 1] * v[2 * k + 1];
    }
    const double norm = std::sqrt(sum);
    if (!std::isfinite(norm) || norm <= SMALLEST_LENGTH) return std::nullopt;
    for (double& c : v) c /= norm;
    return v;
}

std::optional<Vector> vectorize(std::span<const Point> points) {
    std::optional<Points> prepared = prepare(points);
    if (!prepared) return std::nullopt;
    return vectorize_prepared(*prepared);
}

double similarity(const Vector& a, const Vector& b) {
    double dot = 0, cross = 0;
    for (std::size_t k = 0; k < VECTOR_SIZE; k += 2) {
        dot += a[k] * b[k] + a[k + 1] * b[k + 1];
        cross += a[k] * b[k + 1] - a[k + 1] * b[k];
    }
    const double theta = std::clamp(std::atan2(cross, dot), -ROTATION_LIMIT, ROTATION_LIMIT);
    const double s = std::clamp(dot * std::cos(theta) + cross * std::sin(theta), -1.0, 1.0);
    const double score = 1.0 - std::acos(s) / std::numbers::pi;
    // Vectors holding NaN (never made by `vectorize`) would give NaN; call that no likeness.
    return std::isnan(score) ? 0.0 : score;
}

double straightness(std::span<const Point> points) {
    std::optional<Points> p = prepare(points);
    if (!p) return 0;
    const Box box = bounding_box(*p);
    const double ratio = polyline_length(*p) / std::max(1.0, std::hypot(box.width, box.height));
    return std::isfinite(ratio) ? ratio : 0;
}

}  // namespace gyrolune::recognizer
