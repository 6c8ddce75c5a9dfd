// Synthetic gesture strokes drawn the way a hand draws them, for the recogniser's accuracy guard
// and benchmark. The shapes are described from how people write the letters and figures, not
// from the recogniser's templates. Everything is driven by a seeded generator with its own
// distributions, so a seed gives the same strokes with any standard library.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "recognizer/geometry.h"

namespace gyrolune::strokegen {

using recognizer::Point;
using recognizer::Points;

// xoshiro256** seeded through splitmix64.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) {
        for (auto& word : s_) {
            seed += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // [0, 1) with 53 random bits.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    bool chance(double p) { return uniform() < p; }
    int below(int n) { return static_cast<int>(uniform() * n); }
    double sign() { return chance(0.5) ? 1.0 : -1.0; }

    // Standard normal by Box-Muller (one value per call, so the stream never depends on history).
    double normal() {
        const double u = 1.0 - uniform();  // (0, 1]
        const double v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
    }

  private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<std::uint64_t, 4> s_{};
};

// How untidy the hand is. Lengths are in the stroke builder's path units (about pixels).
struct Noise {
    double size_min = 110;  // larger side of the drawn figure
    double size_max = 340;
    double rotation_deg = 8;                   // tilt, uniform within plus or minus this
    std::optional<double> fixed_rotation_deg;  // exact tilt (random sign) instead of the above
    double aspect = 0.12;                      // width : height stretched by up to exp(+-aspect)
    double rounding = 0.15;      // corners cut by up to this share of the shorter edge
    double irregularity = 0.03;  // corners misplaced by up to this share of the size
    double wobble = 0.012;       // slow drift, as a share of the size
    double jitter = 0.6;         // per pointer event, standard deviation in units
    double step = 6;             // the stroke builder keeps a point once it is this far on
};

enum class Figure {
    Circle,
    C,
    S,
    Bolt,
    Caret,
    V,
    M,
    W,
    L,
    Triangle,
    Square,
    Diamond,
    // figures that are no gesture
    Line,
    ShallowArc,
    Spiral,
    Scribble,
    Zigzag,
};

inline constexpr std::array<Figure, 12> GESTURE_FIGURES = {
    Figure::Circle, Figure::C, Figure::S, Figure::Bolt,     Figure::Caret,  Figure::V,
    Figure::M,      Figure::W, Figure::L, Figure::Triangle, Figure::Square, Figure::Diamond};
inline constexpr std::array<Figure, 5> NEGATIVE_FIGURES = {
    Figure::Line, Figure::ShallowArc, Figure::Spiral, Figure::Scribble, Figure::Zigzag};

inline std::string_view figure_name(Figure f) {
    constexpr std::string_view names[] = {
        "circle",   "c",      "s",       "bolt", "caret",       "v",      "m",        "w",     "l",
        "triangle", "square", "diamond", "line", "shallow-arc", "spiral", "scribble", "zigzag"};
    return names[static_cast<int>(f)];
}

// The gesture id a figure should be recognised as; empty for the figures that are no gesture.
inline std::string_view expected_gesture(Figure f) {
    if (f == Figure::Diamond) return "square";
    if (static_cast<int>(f) >= static_cast<int>(Figure::Line)) return {};
    return figure_name(f);
}

namespace detail {

inline constexpr double kPi = std::numbers::pi;

inline double rad(double degrees) {
    return degrees * kPi / 180.0;
}

// Points along a circle of radius r about (cx, cy), from `from` to `to` degrees.
inline void append_arc(Points& out, double cx, double cy, double r, double from, double to) {
    const int n = std::max(8, static_cast<int>(std::abs(to - from) / 2.0));
    for (int k = 0; k <= n; ++k) {
        const double a = rad(from + (to - from) * k / n);
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

inline Point lerp(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

inline double dist(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// A pen path through the corners, each interior corner cut into a curve by a random share.
inline Points rounded_polyline(const Points& corners, double rounding, Rng& rng) {
    Points out{corners.front()};
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        const Point prev = corners[i - 1], at = corners[i], next = corners[i + 1];
        const double cut = rng.uniform(0, rounding) * std::min(dist(prev, at), dist(at, next));
        const Point in = lerp(at, prev, cut / std::max(dist(prev, at), 1e-9));
        const Point outp = lerp(at, next, cut / std::max(dist(at, next), 1e-9));
        out.push_back(in);
        for (int k = 1; k <= 8; ++k) {  // quadratic curve with the corner as control point
            const double t = k / 8.0;
            out.push_back(lerp(lerp(in, at, t), lerp(at, outp, t), t));
        }
    }
    out.push_back(corners.back());
    return out;
}

inline Point shake(Point p, double amount, Rng& rng) {
    return {p.x + rng.uniform(-amount, amount), p.y + rng.uniform(-amount, amount)};
}

// The figure's path in rough unit size, y down, before any transform.
inline Points outline(Figure f, const Noise& noise, Rng& rng) {
    Points p;
    switch (f) {
        case Figure::Circle: {
            const double start = rng.uniform(0, 360);
            const double sweep = rng.sign() * rng.uniform(335, 380);
            append_arc(p, 0, 0, 1, start, start + sweep);
            return p;
        }
        case Figure::C: {
            // Mostly from the upper end round to the lower one; sometimes the other way.
            const double gap = rng.uniform(110, 160);  // opening on the right
            const double top = -gap / 2 + rng.uniform(-8, 8);
            const double bottom = gap / 2 + rng.uniform(-8, 8);
            if (rng.chance(0.8))
                append_arc(p, 0, 0, 1, top, bottom - 360);
            else
                append_arc(p, 0, 0, 1, bottom, top + 360);
            return p;
        }
        case Figure::S: {
            // Two bowls that turn opposite ways and meet in the middle.
            const double upper = rng.uniform(0.85, 1.1), lower = rng.uniform(0.9, 1.15);
            append_arc(p, 0, -upper, upper, rng.uniform(-55, -10), -270);
            append_arc(p, 0, lower, lower, -90, rng.uniform(130, 175));
            if (rng.chance(0.15)) std::reverse(p.begin(), p.end());
            return p;
        }
        case Figure::Bolt: {
            Points corners;
            if (rng.chance(0.6)) {  // Z
                corners = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
                corners[1].x = rng.uniform(0.8, 1.05);
                corners[2].x = rng.uniform(-0.05, 0.2);
            } else {  // lightning: down-left, across, down-left
                const double mid = rng.uniform(0.45, 0.6);
                corners = {{0.65, 0}, {0.1, mid}, {0.55, mid - 0.03}, {0, 1.2}};
            }
            for (Point& c : corners) c = shake(c, noise.irregularity * 0.7, rng);
            return rounded_polyline(corners, noise.rounding, rng);
        }
        case Figure::Caret:
        case Figure::V: {
            const double apex = rng.uniform(0.4, 0.6);
            Points corners = {{0, 1}, {apex, 0}, {1, 1}};
            if (f == Figure::V) corners = {{0, 0}, {apex, 1}, {1, 0}};
            for (Point& c : corners) c = shake(c, noise.irregularity * 0.7, rng);
            return rounded_polyline(corners, noise.rounding, rng);
        }
        case Figure::M:
        case Figure::W: {
            const double slant = rng.uniform(0, 0.2);
            const double middle = rng.uniform(0.4, 0.7);
            Points corners = {{0, 1}, {slant, 0}, {0.5, middle}, {1 - slant, 0}, {1, 1}};
            if (f == Figure::W) {
                corners = {{0, 0}, {0.25, 1}, {0.5, 1 - middle}, {0.75, 1}, {1, 0}};
                corners[1].x = rng.uniform(0.18, 0.3);
                corners[3].x = rng.uniform(0.7, 0.82);
            }
            for (Point& c : corners) c = shake(c, noise.irregularity * 0.7, rng);
            return rounded_polyline(corners, noise.rounding, rng);
        }
        case Figure::L: {
            const double tall = std::exp(rng.uniform(-0.5, 0.6));  // height : width
            Points corners = {{0, 0}, {0, tall}, {1, tall}};
            for (Point& c : corners) c = shake(c, noise.irregularity * 0.7, rng);
            return rounded_polyline(corners, noise.rounding, rng);
        }
        case Figure::Triangle:
        case Figure::Square:
        case Figure::Diamond: {
            Points ring;
            if (f == Figure::Triangle) ring = {{0.5, 0}, {1, 0.87}, {0, 0.87}};
            if (f == Figure::Square) ring = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            if (f == Figure::Diamond) ring = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
            for (Point& c : ring) c = shake(c, noise.irregularity, rng);
            const int n = static_cast<int>(ring.size());
            const int start = rng.chance(0.7) ? 0 : rng.below(n);
            const int dir = rng.chance(0.6) ? 1 : -1;
            Points corners;
            for (int k = 0; k <= n; ++k) corners.push_back(ring[((start + dir * k) % n + n) % n]);
            corners.back() = shake(corners.back(), 0.05, rng);  // the pen rarely lands exactly
            return rounded_polyline(corners, noise.rounding, rng);
        }
        case Figure::Line: {
            p = {{0, 0}, {1, 0}};
            return p;
        }
        case Figure::ShallowArc: {
            const double sweep = rng.uniform(20, 90);
            const double start = rng.uniform(0, 360);
            append_arc(p, 0, 0, 1, start, start + rng.sign() * sweep);
            return p;
        }
        case Figure::Spiral: {
            const double turns = rng.uniform(1.5, 3.0), dir = rng.sign();
            const int n = static_cast<int>(turns * 180);
            for (int k = 0; k <= n; ++k) {
                const double t = static_cast<double>(k) / n, a = dir * t * turns * 2 * kPi;
                p.push_back({(0.15 + t) * std::cos(a), (0.15 + t) * std::sin(a)});
            }
            return p;
        }
        case Figure::Scribble: {
            std::array<double, 8> amp, freq, phase;
            for (int i = 0; i < 8; ++i) {
                amp[i] = rng.uniform(0.2, 1.0);
                freq[i] = rng.uniform(0.5, 3.5);
                phase[i] = rng.uniform(0, 2 * kPi);
            }
            for (int k = 0; k <= 400; ++k) {
                const double t = k / 400.0;
                Point q{0, 0};
                for (int i = 0; i < 4; ++i)
                    q.x += amp[i] * std::sin(2 * kPi * freq[i] * t + phase[i]);
                for (int i = 4; i < 8; ++i)
                    q.y += amp[i] * std::sin(2 * kPi * freq[i] * t + phase[i]);
                p.push_back(q);
            }
            return p;
        }
        case Figure::Zigzag: {
            const int legs = 4 + rng.below(5);
            const double height = rng.uniform(0.15, 0.6);
            Points corners;
            for (int k = 0; k <= legs; ++k)
                corners.push_back({static_cast<double>(k) / legs, (k % 2) * height});
            for (Point& c : corners) c = shake(c, noise.irregularity * 0.3, rng);
            return rounded_polyline(corners, noise.rounding, rng);
        }
    }
    return p;
}

// The path at about one unit between points, longest side `size`, tilted, stretched and drifting.
inline Points place(const Points& shape, double size, const Noise& noise, Rng& rng) {
    double min_x = shape[0].x, max_x = min_x, min_y = shape[0].y, max_y = min_y;
    for (const Point& q : shape) {
        min_x = std::min(min_x, q.x), max_x = std::max(max_x, q.x);
        min_y = std::min(min_y, q.y), max_y = std::max(max_y, q.y);
    }
    const double stretch = std::exp(rng.uniform(-noise.aspect, noise.aspect));
    const double tilt = noise.fixed_rotation_deg
                            ? rng.sign() * *noise.fixed_rotation_deg
                            : rng.uniform(-noise.rotation_deg, noise.rotation_deg);
    const double span = std::max({max_x - min_x, max_y - min_y, 1e-9});
    const double cx = (min_x + max_x) / 2, cy = (min_y + max_y) / 2;
    const double c = std::cos(detail::rad(tilt)), s = std::sin(detail::rad(tilt));
    Points placed;
    for (const Point& q : shape) {
        const double x = (q.x - cx) / span * std::sqrt(stretch) * size;
        const double y = (q.y - cy) / span / std::sqrt(stretch) * size;
        placed.push_back({x * c - y * s, x * s + y * c});
    }
    // Densify to about one unit, then let the hand drift slowly along the way.
    Points dense{placed[0]};
    for (std::size_t i = 1; i < placed.size(); ++i) {
        const int n = std::max(1, static_cast<int>(dist(placed[i - 1], placed[i])));
        for (int k = 1; k <= n; ++k)
            dense.push_back(lerp(placed[i - 1], placed[i], static_cast<double>(k) / n));
    }
    const double fx = rng.uniform(0.7, 2.2), fy = rng.uniform(0.7, 2.2);
    const double px = rng.uniform(0, 2 * kPi), py = rng.uniform(0, 2 * kPi);
    const double amount = noise.wobble * size;
    for (std::size_t i = 0; i < dense.size(); ++i) {
        const double t = static_cast<double>(i) / std::max<std::size_t>(1, dense.size() - 1);
        dense[i].x += amount * (std::sin(2 * kPi * fx * t + px) - std::sin(px));
        dense[i].y += amount * (std::sin(2 * kPi * fy * t + py) - std::sin(py));
    }
    return dense;
}

}  // namespace detail

// The figure as pointer events about one unit apart, with jitter, but not yet thinned.
inline Points draw_events(Figure f, const Noise& noise, Rng& rng) {
    const double size = rng.uniform(noise.size_min, noise.size_max);
    Points shape = detail::outline(f, noise, rng);
    if (f == Figure::Line) {
        const double a = rng.uniform(0, 2 * detail::kPi);
        shape = {{0, 0}, {std::cos(a), std::sin(a)}};
    }
    Points events = detail::place(shape, size, noise, rng);
    for (Point& p : events)
        p = {p.x + noise.jitter * rng.normal(), p.y + noise.jitter * rng.normal()};
    return events;
}

// Keeps a point once it lies at least `step` from the previous kept one, as the stroke builder
// does, relative to the first point.
inline Points thin(const Points& events, double step) {
    Points out;
    for (const Point& p : events) {
        if (out.empty() || detail::dist(out.back(), p) >= step) out.push_back(p);
    }
    const Point origin = out.front();
    for (Point& p : out) p = {p.x - origin.x, p.y - origin.y};
    return out;
}

// A stroke as the recogniser receives it from the stroke builder.
inline Points draw(Figure f, const Noise& noise, Rng& rng) {
    return thin(draw_events(f, noise, rng), noise.step);
}

// A stroke of exactly `count` points, evenly spread over the pointer events (for timing).
inline Points draw_with_count(Figure f, const Noise& noise, Rng& rng, std::size_t count) {
    const Points events = draw_events(f, noise, rng);
    Points out;
    for (std::size_t k = 0; k < count; ++k) {
        const double at =
            static_cast<double>(k) * (events.size() - 1) / std::max<std::size_t>(1, count - 1);
        const auto i = static_cast<std::size_t>(at);
        out.push_back(i + 1 < events.size() ? detail::lerp(events[i], events[i + 1], at - i)
                                            : events.back());
    }
    return out;
}

}  // namespace gyrolune::strokegen
