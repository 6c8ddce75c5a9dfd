// Vetting a recorded gesture before it may be saved: its samples must be long, not straight,
// consistent with each other and unlike every existing gesture, and adding it must not take the
// recognition of any existing shape away.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "recognizer/recognizer.h"

namespace gyrolune::recognizer {

// Samples the recorder takes of one gesture.
inline constexpr std::size_t RECORD_SAMPLES = 3;
// Recorded gestures the settings may hold.
inline constexpr std::size_t CUSTOM_MAX = 10;

// Why a candidate was refused, as the page reads it.
inline constexpr std::string_view kReasonFull = "full";
inline constexpr std::string_view kReasonTooFew = "too-few";
inline constexpr std::string_view kReasonTooShort = "too-short";
inline constexpr std::string_view kReasonTooStraight = "too-straight";
inline constexpr std::string_view kReasonInconsistent = "inconsistent";
inline constexpr std::string_view kReasonLooksLike = "looks-like";
inline constexpr std::string_view kReasonSteals = "steals";

struct Rejection {
    std::string reason;
    std::optional<std::size_t> sample;   // "too-short" and "too-straight": the first offending one
    std::optional<std::string> gesture;  // "looks-like" and "steals": the gesture concerned
    friend bool operator==(const Rejection&, const Rejection&) = default;
};

// Vets the samples of the candidate `id` against `current`, the recogniser of every other gesture.
// The first failing test decides, in this order: fewer than 3 samples; per sample, too short
// (fewer than 2 points or a raw length below 60), then too straight; a sample that cannot be
// vectorised or two samples unlike each other; a sample that already is an existing gesture; a
// sample that would not be recognised as the candidate once it exists; an existing shape that
// would no longer be recognised as itself. None when the candidate is accepted.
std::optional<Rejection> check_candidate(const Recognizer& current, std::string_view id,
                                         std::span<const Points> samples);

}  // namespace gyrolune::recognizer
