#include "recognizer/templates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gyrolune::recognizer {
namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

Point at_angle(double degrees, double radius) {
    return {radius * std::cos(radians(degrees)), radius * std::sin(radians(degrees))};
}

// 49 points from angle `start` turning by `sweep` degrees (negative: anticlockwise on screen).
Points arc(double start, double sweep, double radius) {
    Points out;
    for (int k = 0; k <= 48; ++k) out.push_back(at_angle(start + sweep * k / 48.0, radius));
    return out;
}

// Closed polygon of radius 50 through the vertices at first_angle + 360/n * j, from vertex
// `start`, forwards (growing vertex numbers) or backwards.
Points polygon(int n, double first_angle, int start, bool forwards) {
    Points out;
    for (int k = 0; k <= n; ++k) {
        const int vertex = ((start + (forwards ? k : -k)) % n + n) % n;
        out.push_back(at_angle(360.0 * vertex / n + first_angle, 50));
    }
    return out;
}

void add(std::vector<Shape>& shapes, std::string_view name, Points points) {
    shapes.push_back({std::string(name), std::move(points)});
}

void add_circles(std::vector<Shape>& shapes) {
    for (int i = 0; i < 8; ++i) {
        add(shapes, "circle", arc(45.0 * i, 360, 45));
        add(shapes, "circle", arc(45.0 * i, -360, 45));
    }
    for (double sweep : {290.0, 315.0, 340.0}) {
        for (double start : {0.0, 90.0, 180.0, 270.0}) {
            add(shapes, "circle", arc(start, sweep, 45));
            add(shapes, "circle", arc(start, -sweep, 45));
        }
    }
}

void add_bolts(std::vector<Shape>& shapes) {
    const Points bolts[] = {
        {{0, 0}, {90, 0}, {0, 90}, {90, 90}},    {{0, 0}, {45, 0}, {0, 90}, {90, 90}},
        {{0, 0}, {90, 0}, {0, 90}, {45, 90}},    {{60, 0}, {10, 55}, {45, 55}, {0, 110}},
        {{70, 0}, {20, 60}, {50, 60}, {0, 130}}, {{0, 90}, {0, 0}, {90, 90}, {90, 0}},
        {{90, 0}, {0, 0}, {90, 90}, {0, 90}},
    };
    for (const Points& bolt : bolts) add(shapes, "bolt", bolt);
}

// An S drawn top to bottom: the upper bowl turns anticlockwise, the lower one clockwise.
void add_s(std::vector<Shape>& shapes) {
    Points s = arc(-20, -220, 25);
    for (Point p : arc(-60, 220, 25)) s.push_back({p.x, p.y + 50});
    Points reversed(s.rbegin(), s.rend());
    add(shapes, "s", std::move(s));
    add(shapes, "s", std::move(reversed));
}

}  // namespace

bool is_builtin_gesture(std::string_view id) {
    return std::find(GESTURE_IDS.begin(), GESTURE_IDS.end(), id) != GESTURE_IDS.end();
}

std::vector<Shape> builtin_shapes() {
    std::vector<Shape> shapes;
    shapes.reserve(BUILTIN_SHAPE_COUNT);
    add_circles(shapes);
    add_bolts(shapes);
    for (double sweep : {175.0, 200.0, 225.0}) {
        add(shapes, "c", arc(-60, -sweep, 45));
        add(shapes, "c", arc(60, sweep, 45));
    }
    add_s(shapes);
    add(shapes, "caret", {{0, 90}, {45, 0}, {90, 90}});
    add(shapes, "v", {{0, 0}, {45, 90}, {90, 0}});
    add(shapes, "m", {{0, 90}, {0, 0}, {45, 55}, {90, 0}, {90, 90}});
    add(shapes, "m", {{0, 90}, {22, 0}, {45, 60}, {68, 0}, {90, 90}});
    add(shapes, "w", {{0, 0}, {22, 90}, {45, 30}, {68, 90}, {90, 0}});
    add(shapes, "w", {{0, 0}, {18, 90}, {45, 25}, {72, 90}, {90, 0}});
    for (int start = 0; start < 3; ++start) {
        add(shapes, "triangle", polygon(3, -90, start, true));
        add(shapes, "triangle", polygon(3, -90, start, false));
    }
    // Standing on a corner (top, right, bottom, left), then upright (corners at -135 + 90 j).
    for (double first_angle : {-90.0, -135.0}) {
        for (int start = 0; start < 4; ++start) {
            add(shapes, "square", polygon(4, first_angle, start, true));
            add(shapes, "square", polygon(4, first_angle, start, false));
        }
    }
    add(shapes, "l", {{0, 0}, {0, 90}, {90, 90}});
    add(shapes, "l", {{0, 0}, {0, 140}, {60, 140}});
    add(shapes, "l", {{0, 0}, {0, 60}, {140, 60}});
    return shapes;
}

}  // namespace gyrolune::recognizer
