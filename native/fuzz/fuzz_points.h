// Point lists out of fuzz bytes, with the values that break geometry within easy reach: NaN, the
// infinities, the largest and the smallest doubles, negative zero, and any raw bit pattern; a short
// pattern can be repeated into a list of up to 100,000 points.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace gyrolune::fuzz {

inline constexpr std::size_t kMaxPoints = 100000;

inline double coordinate(FuzzedDataProvider& in) {
    using L = std::numeric_limits<double>;
    static const double special[] = {
        0.0,      -0.0,      1.0,      L::quiet_NaN(),  L::infinity(), -L::infinity(),
        L::max(), -L::max(), L::min(), L::denorm_min(), 1e-300,        1e300,
        1e-12,    1e12,      -1e9};
    constexpr std::uint8_t kSpecials = sizeof special / sizeof special[0];
    const std::uint8_t tag = in.ConsumeIntegral<std::uint8_t>();
    if (tag < kSpecials) return special[tag];
    if (tag < 224)
        return static_cast<double>(in.ConsumeIntegral<std::int16_t>()) / 4.0;  // screen-sized
    const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A point list: `count` points of a pattern read from the input, repeated and shifted along by
// the pattern's own extent at every repeat when the input asks for more points than it holds.
template <class P>
std::vector<P> points(FuzzedDataProvider& in, std::size_t pattern_max) {
    const bool repeat = in.ConsumeIntegral<std::uint8_t>() >= 232;
    const std::size_t count = repeat ? in.ConsumeIntegralInRange<std::size_t>(0, kMaxPoints) : 0;
    const std::size_t pattern_size = in.ConsumeIntegralInRange<std::size_t>(0, pattern_max);
    std::vector<P> pattern;
    for (std::size_t i = 0; i < pattern_size && in.remaining_bytes() > 0; ++i) {
        P p;
        p.x = coordinate(in);
        p.y = coordinate(in);
        pattern.push_back(p);
    }
    if (!repeat || pattern.empty()) return pattern;
    const double dx = pattern.back().x - pattern.front().x,
                 dy = pattern.back().y - pattern.front().y;
    std::vector<P> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        P p = pattern[i % pattern.size()];
        const double k = static_cast<double>(i / pattern.size());
        p.x += k * dx;
        p.y += k * dy;
        out.push_back(p);
    }
    return out;
}

}  // namespace gyrolune::fuzz
