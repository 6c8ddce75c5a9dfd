#include "recognizer/recognizer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace gyrolune::recognizer {
namespace {

// Key that orders doubles totally: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
std::int64_t total_order_key(double d) {
    const auto bits = std::bit_cast<std::int64_t>(d);
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

std::vector<TemplateScore> score_templates(const std::vector<Template>& templates,
                                           const Vector& v) {
    std::vector<TemplateScore> scored;
    scored.reserve(templates.size());
    for (const Template& t : templates) scored.push_back({t.name, similarity(t.vector, v)});
    return scored;
}

std::string fixed(double value, int decimals) {
    char buf[64];
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

}  // namespace

std::vector<Match> rank_scores(std::span<const TemplateScore> scored) {
    std::vector<TemplateScore> sorted(scored.begin(), scored.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return total_order_key(a.score) > total_order_key(b.score);
    });
    std::vector<Match> out;
    for (const TemplateScore& s : sorted) {
        const bool seen = std::any_of(out.begin(), out.end(),
                                      [&](const Match& m) { return m.gesture == s.name; });
        if (!seen) out.push_back({std::string(s.name), s.score});
    }
    return out;
}

std::optional<Match> pick_match(std::span<const TemplateScore> scored) {
    const TemplateScore* best = nullptr;
    for (const TemplateScore& s : scored) {
        if (!best || s.score >= best->score) best = &s;
    }
    if (!best) return std::nullopt;
    double runner_up = 0;
    for (const TemplateScore& s : scored) {
        if (s.name != best->name) runner_up = std::max(runner_up, s.score);
    }
    if (best->score >= SCORE_GATE && best->score - runner_up >= MARGIN_GATE) {
        return Match{std::string(best->name), best->score};
    }
    return std::nullopt;
}

Recognizer Recognizer::with_custom(std::span<const CustomShape> custom) {
    Recognizer r;
    r.shapes_ = builtin_shapes();
    for (const CustomShape& shape : custom) {
        for (const Points& sample : shape.samples) r.shapes_.push_back({shape.name, sample});
    }
    r.templates_.reserve(r.shapes_.size());
    for (const Shape& shape : r.shapes_) {
        if (std::optional<Vector> v = vectorize(shape.points)) {
            r.templates_.push_back({shape.name, *v});
        }
    }
    return r;
}

std::vector<Match> Recognizer::scores(std::span<const Point> points) const {
    std::optional<Vector> v = vectorize(points);
    if (!v) return {};
    return rank_scores(score_templates(templates_, *v));
}

std::optional<Match> Recognizer::recognize(std::span<const Point> points) const {
    std::optional<Points> p = prepare(points);
    if (!p) return std::nullopt;
    double min_x = (*p)[0].x, max_x = min_x, min_y = (*p)[0].y, max_y = min_y;
    for (const Point& q : *p) {
        min_x = std::min(min_x, q.x);
        max_x = std::max(max_x, q.x);
        min_y = std::min(min_y, q.y);
        max_y = std::max(max_y, q.y);
    }
    const double diagonal = std::hypot(max_x - min_x, max_y - min_y);
    if (!(polyline_length(*p) >= STRAIGHTNESS_GATE * diagonal)) return std::nullopt;
    std::optional<Vector> v = vectorize_prepared(*p);
    if (!v) return std::nullopt;
    return pick_match(score_templates(templates_, *v));
}

std::string Recognizer::explain(std::span<const Point> points) const {
    const std::vector<Match> ranked = scores(points);
    if (ranked.empty()) return "轨迹无法归一化";
    std::string candidates;
    for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) {
        if (i > 0) candidates += ' ';
        candidates += ranked[i].gesture + "=" + fixed(ranked[i].score, 3);
    }
    return "直线比=" + fixed(straightness(points), 2) + " 门槛=0.78 候选[" + candidates + "]";
}

std::vector<CustomShape> Recognizer::custom_shapes() const {
    std::vector<CustomShape> out;
    for (const Shape& shape : shapes_) {
        if (is_builtin_gesture(shape.name)) continue;
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const CustomShape& c) { return c.name == shape.name; });
        if (it == out.end()) it = out.insert(out.end(), CustomShape{shape.name, {}});
        it->samples.push_back(shape.points);
    }
    return out;
}

}  // namespace gyrolune::recognizer
