#include "gesture/enrolment.h"

#include <cmath>

#include "json/write.h"
#include "recognizer/gestures.h"
#include "settings/write.h"

namespace gyrolune::gesture {
namespace {

constexpr std::string_view kCustomPrefix = "custom-";

bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::vector<recognizer::Points> to_points(const settings::Samples& samples) {
    std::vector<recognizer::Points> out;
    out.reserve(samples.size());
    for (const settings::Stroke& stroke : samples) {
        recognizer::Points points;
        points.reserve(stroke.size());
        for (const settings::Point& p : stroke) points.push_back({p.x, p.y});
        out.push_back(std::move(points));
    }
    return out;
}

}  // namespace

bool is_custom_gesture_id(std::string_view id) {
    if (id.size() <= kCustomPrefix.size() || id.substr(0, kCustomPrefix.size()) != kCustomPrefix)
        return false;
    for (char c : id.substr(kCustomPrefix.size())) {
        if (!is_ascii_alnum(c)) return false;
    }
    return true;
}

std::string next_custom_id(const std::vector<settings::CustomGesture>& gestures) {
    // Among n = 1 … size + 1 at least one is free.
    for (std::size_t n = 1;; ++n) {
        std::string id = std::string(kCustomPrefix) + std::to_string(n);
        bool taken = false;
        for (const settings::CustomGesture& g : gestures) taken = taken || g.id == id;
        if (!taken) return id;
    }
}

double round_to_tenth(double x) {
    const double scaled = x * 10.0;
    // So large that x·10 overflows: x holds no fraction to round.
    if (!std::isfinite(scaled)) return x;
    return std::round(scaled) / 10.0;
}

settings::Samples samples_for_storage(const settings::Samples& samples) {
    settings::Samples out;
    out.reserve(samples.size());
    for (const recognizer::Points& sample : to_points(samples)) {
        std::optional<recognizer::Points> even = recognizer::resample(sample);
        if (!even) continue;
        settings::Stroke stroke;
        stroke.reserve(even->size());
        for (const recognizer::Point& p : *even)
            stroke.push_back({round_to_tenth(p.x), round_to_tenth(p.y)});
        out.push_back(std::move(stroke));
    }
    return out;
}

std::string CustomGestureCheck::serialize() const {
    std::string out;
    json::Writer w(out);
    if (const Ok* ok = std::get_if<Ok>(&outcome)) {
        w.begin_object();
        w.key("status");
        w.string("ok");
        w.key("id");
        w.string(ok->id);
        out += ',';
        out += settings::serialize_samples_field(ok->samples);
        out += '}';
        return out;
    }
    const Rejected& r = std::get<Rejected>(outcome);
    w.begin_object();
    w.key("status");
    w.string("rejected");
    w.key("reason");
    w.string(r.reason);
    w.key("sample");
    if (r.sample) {
        w.u64(*r.sample);
    } else {
        w.null();
    }
    w.key("gesture");
    w.string_or_null(r.gesture);
    w.end_object();
    return out;
}

Result<CustomGestureCheck> check_custom_gesture(const settings::Settings& current,
                                                const settings::Samples& samples,
                                                const std::optional<std::string>& replacing) {
    if (replacing && !is_custom_gesture_id(*replacing)) {
        // Only a recorded gesture can be replaced; a built-in id here would drop its shapes from
        // the comparison and let the candidate take the built-in's id.
        return fail("自定义手势标识不合法：" + *replacing);
    }

    std::vector<settings::CustomGesture> others;
    others.reserve(current.customGestures.size());
    for (const settings::CustomGesture& g : current.customGestures) {
        if (!replacing || g.id != *replacing) others.push_back(g);
    }

    std::string id;
    if (replacing) {
        id = *replacing;
    } else {
        if (others.size() >= recognizer::CUSTOM_MAX) {
            return CustomGestureCheck{
                recognizer::Rejection{std::string(recognizer::kReasonFull), {}, {}}};
        }
        id = next_custom_id(current.customGestures);
    }

    const recognizer::Recognizer others_recogniser =
        recognizer::Recognizer::with_custom(recognizer::custom_shapes_from_gestures(others));
    const std::vector<recognizer::Points> points = to_points(samples);
    if (std::optional<recognizer::Rejection> refused =
            recognizer::check_candidate(others_recogniser, id, points)) {
        return CustomGestureCheck{std::move(*refused)};
    }
    return CustomGestureCheck{CustomGestureCheck::Ok{std::move(id), samples_for_storage(samples)}};
}

}  // namespace gyrolune::gesture
