// The judgement of one stroke for the practice pad and the tutorial: what it is recognised as, the
// bound action's label, the two best candidates and the measures behind the decision.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "actions/action_id.h"
#include "recognizer/recognizer.h"
#include "settings/records.h"

namespace gyrolune::gesture {

struct StrokeVerdict {
    std::optional<std::string> gesture;      // none when shorter than 60 or not recognised
    std::optional<std::string> actionLabel;  // the label of a non-empty binding of `gesture`
    std::optional<std::string> closest;      // the best-scoring id; none when not vectorisable
    double score = 0;
    std::optional<std::string> runnerUpGesture;  // the best of another id
    double runnerUp = 0;
    double length = 0;  // polyline length of the stroke as sent
    double straightness = 0;

    friend bool operator==(const StrokeVerdict&, const StrokeVerdict&) = default;

    // Compact JSON in the member order above, followed by the four gates: scoreGate 0.78,
    // marginGate 0.012, lengthGate 60 and straightGate 1.18.
    std::string serialize() const;
};

// Judges `points` (any coordinate space with y downwards) with `recogniser`; no duration rule and
// no look at whether gestures are on. A bound application id is labelled in `form`, named by
// `name_app` (actions::action_label).
StrokeVerdict judge_stroke(const recognizer::Recognizer& recogniser,
                           const settings::GestureBindings& bindings,
                           std::span<const recognizer::Point> points, actions::AppForm form,
                           const actions::AppNamer& name_app = {});

}  // namespace gyrolune::gesture
