// Enrolment of a recorded gesture: the id it is saved under, the vetting against the other
// gestures, and the samples as they are stored. Nothing is saved here; the page saves an accepted
// gesture with the settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gesture/enrolment_check.h"
#include "settings/records.h"
#include "util/result.h"

namespace gyrolune::gesture {

// The answer of check_custom_gesture.
struct CustomGestureCheck {
    // The candidate may be saved under `id` with these samples.
    struct Ok {
        std::string id;
        settings::Samples samples;
        friend bool operator==(const Ok&, const Ok&) = default;
    };
    using Rejected = recognizer::Rejection;

    std::variant<Ok, Rejected> outcome;
    friend bool operator==(const CustomGestureCheck&, const CustomGestureCheck&) = default;

    // {"status":"ok","id":…,"samples":[[[x,y],…],…]} or
    // {"status":"rejected","reason":…,"sample":n|null,"gesture":…|null}
    std::string serialize() const;
};

// "custom-" followed by at least one ASCII letter or digit, and nothing else.
bool is_custom_gesture_id(std::string_view id);

// "custom-n" for the smallest n = 1, 2, … that none of `gestures` uses.
std::string next_custom_id(const std::vector<settings::CustomGesture>& gestures);

// x·10 rounded to the nearest whole number, halves away from zero, divided by 10.
double round_to_tenth(double x);

// Every sample resampled to 64 points (one that cannot be is left out), every coordinate rounded
// to a tenth.
settings::Samples samples_for_storage(const settings::Samples& samples);

// Vets `samples` as a new gesture, or as the new samples of the gesture `replacing`, against the
// built-in shapes and every other recorded gesture of `current`. A new gesture is refused with
// "full" when 10 are recorded already. Fails only when `replacing` is no recorded-gesture id.
Result<CustomGestureCheck> check_custom_gesture(const settings::Settings& current,
                                                const settings::Samples& samples,
                                                const std::optional<std::string>& replacing);

}  // namespace gyrolune::gesture
