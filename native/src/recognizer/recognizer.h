// The gesture recogniser: a template matcher over the built-in shapes and the user's recorded
// samples. A Recognizer never changes once built, so any thread may use a shared one freely.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recognizer/geometry.h"
#include "recognizer/templates.h"

namespace gyrolune::recognizer {

struct Template {
    std::string name;  // gesture id
    Vector vector;     // unit length
};

// A recorded gesture as the recogniser sees it: its id and its sample strokes in order.
struct CustomShape {
    std::string name;
    std::vector<Points> samples;
    friend bool operator==(const CustomShape&, const CustomShape&) = default;
};

// A gesture id with a score in [0, 1].
struct Match {
    std::string gesture;
    double score = 0;
    friend bool operator==(const Match&, const Match&) = default;
};

// One template's score, in template order: the input of the two decision rules below.
struct TemplateScore {
    std::string_view name;
    double score = 0;
};

// The best entry per gesture id, highest first; a stable sort in the total order of doubles, so
// equal scores keep template order.
std::vector<Match> rank_scores(std::span<const TemplateScore> scored);

// The accepted match: the best template (the later one on equal scores) when it reaches the score
// gate and leads the best template of any other gesture by the margin gate.
std::optional<Match> pick_match(std::span<const TemplateScore> scored);

class Recognizer {
  public:
    // The built-in shapes followed by one entry per custom sample, each vectorised; a sample that
    // cannot be vectorised stays in `shapes` without a template.
    static Recognizer with_custom(std::span<const CustomShape> custom);

    const std::vector<Template>& templates() const { return templates_; }
    const std::vector<Shape>& shapes() const { return shapes_; }

    // One entry per gesture id, best first; empty when the points cannot be vectorised.
    std::vector<Match> scores(std::span<const Point> points) const;

    // None when the points cannot be prepared, are too straight, or no gesture wins clearly.
    std::optional<Match> recognize(std::span<const Point> points) const;

    // "直线比=1.53 门槛=0.78 候选[circle=0.912 c=0.807 square=0.744]", or "轨迹无法归一化".
    std::string explain(std::span<const Point> points) const;

    static double straightness(std::span<const Point> points) {
        return recognizer::straightness(points);
    }

    // The custom entries of `shapes` regrouped by name, in order of first appearance.
    std::vector<CustomShape> custom_shapes() const;

  private:
    std::vector<Shape> shapes_;
    std::vector<Template> templates_;
};

}  // namespace gyrolune::recognizer
