// Bridges from the settings' recorded gestures to the recogniser. Written over any list of records
// with an `id` and `samples` (each sample a list of points given as {x, y}, [x, y] or a pair), so
// the settings records can be passed as they are.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recognizer/recognizer.h"

namespace gyrolune::recognizer {

// A recorded gesture reduced to what the recogniser needs.
struct GestureSamples {
    std::string id;
    std::vector<Points> samples;
};

template <class P>
Point to_point(const P& p) {
    if constexpr (requires {
                      p.x;
                      p.y;
                  }) {
        return {static_cast<double>(p.x), static_cast<double>(p.y)};
    } else if constexpr (requires {
                             p[0];
                             p[1];
                         }) {
        return {static_cast<double>(p[0]), static_cast<double>(p[1])};
    } else {
        using std::get;
        return {static_cast<double>(get<0>(p)), static_cast<double>(get<1>(p))};
    }
}

// One custom shape per gesture, in order: its id and copies of its samples.
template <class Gestures>
std::vector<CustomShape> custom_shapes_from_gestures(const Gestures& gestures) {
    std::vector<CustomShape> out;
    for (const auto& gesture : gestures) {
        CustomShape shape{std::string(gesture.id), {}};
        for (const auto& sample : gesture.samples) {
            Points points;
            for (const auto& p : sample) points.push_back(to_point(p));
            shape.samples.push_back(std::move(points));
        }
        out.push_back(std::move(shape));
    }
    return out;
}

// True for a built-in id (exact, case-sensitive) or the id of one of the recorded gestures.
template <class Gestures>
bool is_known_gesture(const Gestures& custom_gestures, std::string_view id) {
    if (is_builtin_gesture(id)) return true;
    for (const auto& gesture : custom_gestures) {
        if (std::string_view(gesture.id) == id) return true;
    }
    return false;
}

}  // namespace gyrolune::recognizer
