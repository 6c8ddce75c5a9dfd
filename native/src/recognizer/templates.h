// The built-in gesture shapes, made by geometry rather than stored as data.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "recognizer/geometry.h"

namespace gyrolune::recognizer {

// The built-in gesture ids in their fixed order (also the order of the default bindings).
inline constexpr std::array<std::string_view, 11> GESTURE_IDS = {
    "circle", "c", "s", "bolt", "caret", "v", "m", "w", "l", "triangle", "square"};

bool is_builtin_gesture(std::string_view id);

// A template's source shape: the gesture id and the points it was drawn with.
struct Shape {
    std::string name;
    Points points;
};

inline constexpr std::size_t BUILTIN_SHAPE_COUNT = 86;

// Every built-in shape in template order: 40 circles (closed, then open), 7 bolts, 6 c, 2 s,
// caret, v, 2 m, 2 w, 6 triangles, 8 squares standing on a corner, 8 upright squares, 3 l.
std::vector<Shape> builtin_shapes();

}  // namespace gyrolune::recognizer
