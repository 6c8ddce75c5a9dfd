// Strokes for the enrolment tests: figures that are no built-in gesture (a figure eight, a star, a
// spiral), built-in ones (circles) and the degenerate ones (lines, too short), traced as a hand
// would with a few pixels of wobble so that three samples differ.
#pragma once

#include <cmath>
#include <functional>
#include <numbers>

#include "recognizer/geometry.h"
#include "settings/records.h"

namespace gyrolune::testing {

using Curve = std::function<settings::Point(double t)>;  // t from 0 to 1, about unit size

inline settings::Stroke trace(const Curve& curve, int points, double scale, double wobble = 0) {
    settings::Stroke s;
    for (int i = 0; i < points; ++i) {
        const double t = static_cast<double>(i) / (points - 1);
        const settings::Point p = curve(t);
        s.push_back({p.x * scale + wobble * std::sin(7 * t + scale),
                     p.y * scale + wobble * std::cos(5 * t + scale)});
    }
    return s;
}

inline settings::Point eight(double t) {
    const double a = 2 * std::numbers::pi * t;
    return {std::sin(a), std::sin(a) * std::cos(a)};
}

inline settings::Point spiral(double t) {
    const double a = 4 * std::numbers::pi * t;
    const double r = 0.2 + 0.8 * t;
    return {r * std::cos(a), r * std::sin(a)};
}

inline settings::Point star(double t) {
    const double k = std::min(t * 5, 4.999999);
    const int i = static_cast<int>(k);
    const auto corner = [](int j) {
        const double a = -std::numbers::pi / 2 + j * 4 * std::numbers::pi / 5;
        return settings::Point{std::cos(a), std::sin(a)};
    };
    const settings::Point a = corner(i), b = corner(i + 1);
    const double f = k - i;
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

inline settings::Point circle(double t) {
    const double a = 2 * std::numbers::pi * t;
    return {std::cos(a), std::sin(a)};
}

// Three hand-drawn samples of one figure, each a little different in size, density and wobble.
inline settings::Samples three_of(const Curve& curve) {
    return {trace(curve, 80, 100, 0), trace(curve, 70, 120, 2), trace(curve, 90, 90, 3)};
}

// A straight line of this length.
inline settings::Stroke line(double length) {
    settings::Stroke s;
    for (int i = 0; i <= 20; ++i) s.push_back({length * i / 20.0, 0});
    return s;
}

inline double length_of(const settings::Stroke& s) {
    double total = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        total += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
    return total;
}

// The stroke scaled about its first point to exactly this polyline length.
inline settings::Stroke scaled_to_length(settings::Stroke s, double length) {
    const double k = length / length_of(s);
    for (auto& p : s) p = {s[0].x + (p.x - s[0].x) * k, s[0].y + (p.y - s[0].y) * k};
    return s;
}

inline recognizer::Points to_points(const settings::Stroke& s) {
    recognizer::Points out;
    for (const auto& p : s) out.push_back({p.x, p.y});
    return out;
}

}  // namespace gyrolune::testing
