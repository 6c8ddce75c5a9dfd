#include "gesture/enrolment_verdict.h"

#include <vector>

#include "actions/action_id.h"
#include "json/write.h"

namespace gyrolune::gesture {

std::string StrokeVerdict::serialize() const {
    std::string out;
    out.reserve(256);
    json::Writer w(out);
    w.begin_object();
    w.key("gesture");
    w.string_or_null(gesture);
    w.key("actionLabel");
    w.string_or_null(actionLabel);
    w.key("closest");
    w.string_or_null(closest);
    w.key("score");
    w.f64(score);
    w.key("runnerUpGesture");
    w.string_or_null(runnerUpGesture);
    w.key("runnerUp");
    w.f64(runnerUp);
    w.key("length");
    w.f64(length);
    w.key("straightness");
    w.f64(straightness);
    w.key("scoreGate");
    w.f64(recognizer::SCORE_GATE);
    w.key("marginGate");
    w.f64(recognizer::MARGIN_GATE);
    w.key("lengthGate");
    w.f64(recognizer::LENGTH_GATE);
    w.key("straightGate");
    w.f64(recognizer::STRAIGHTNESS_GATE);
    w.end_object();
    return out;
}

StrokeVerdict judge_stroke(const recognizer::Recognizer& recogniser,
                           const settings::GestureBindings& bindings,
                           std::span<const recognizer::Point> points, actions::AppForm form,
                           const actions::AppNamer& name_app) {
    StrokeVerdict v;
    const std::vector<recognizer::Match> ranked = recogniser.scores(points);
    if (!ranked.empty()) {
        v.closest = ranked[0].gesture;
        v.score = ranked[0].score;
    }
    if (ranked.size() > 1) {
        v.runnerUpGesture = ranked[1].gesture;
        v.runnerUp = ranked[1].score;
    }
    v.length = recognizer::polyline_length(points);
    if (v.length >= recognizer::LENGTH_GATE) {
        if (std::optional<recognizer::Match> m = recogniser.recognize(points)) {
            v.gesture = m->gesture;
            const auto bound = bindings.find(m->gesture);
            if (bound != bindings.end() && !bound->second.empty())
                v.actionLabel = actions::action_label(bound->second, form, name_app);
        }
    }
    v.straightness = recognizer::Recognizer::straightness(points);
    return v;
}

}  // namespace gyrolune::gesture
