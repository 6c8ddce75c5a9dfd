// Turns the listener's input into strokes: a stroke starts when exactly the configured modifier
// pair is held, grows with the pointer's motion, is announced once its path is long enough, and
// ends (recognised or not) when the pair is no longer held exactly.
//
// A stroke is tracked twice: as a path of relative motion, built from the device's deltas so that
// it keeps its shape when the pointer is held against a screen edge, which is what the recogniser
// sees; and as the list of real pointer locations, the live ink.
//
// The builder is a pure state machine: modifier flags, motion and the time come in, StrokeEvents
// to send and log lines to write come out. It is used on one thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gesture/stroke_dispatch_event.h"
#include "recognizer/geometry.h"

namespace gyrolune::gesture {

using StrokeClock = std::chrono::steady_clock;

// A path point is kept when it lies at least 6 from the previous one, an ink point at least 2.5.
inline constexpr double kPathStepSquared = 36.0;
inline constexpr double kInkStepSquared = 6.25;
// The stroke is announced once its path is at least this long.
inline constexpr double kAnnouncementLength = 26.0;
// A stroke shorter in time or in path length is not recognised.
inline constexpr std::chrono::milliseconds kMinimumDuration{60};
inline constexpr double kLengthGate = recognizer::LENGTH_GATE;

// The four modifier flags of a MODIFIER value's pair (values above 3 behave as 0).
std::uint64_t modifier_pair_flags(std::uint8_t modifier);

// True when the shift, control, option and command flags are exactly those of the pair; every
// other bit (caps lock, numeric pad, function, device bits) is ignored.
bool modifier_matches(std::uint64_t flags, std::uint8_t modifier);

// What recognises one ended stroke's path.
struct StrokeRecognition {
    std::function<std::optional<std::string>(std::span<const recognizer::Point>)> recognize;
    std::function<std::string(std::span<const recognizer::Point>)> explain;
};
// Gives the recognition to use for one ended stroke; called once per announced stroke's end.
using RecognitionProvider = std::function<StrokeRecognition()>;

// The installed recogniser (recognizer::active), taken once per call.
StrokeRecognition installed_recognition();

// What one input produced, in order.
struct StrokeOutput {
    std::vector<StrokeEvent> events;
    std::vector<std::string> log;
};

// The stroke being drawn.
struct Stroke {
    std::vector<recognizer::Point> path;  // relative motion, first point (0, 0)
    std::vector<InkPoint> ink;            // pointer locations, first the location at the press
    StrokeClock::time_point start;
    recognizer::Point position;  // running sum of all motion since the start, not thinned
    InkPoint last_location;
    bool begun = false;
};

class StrokeBuilder {
  public:
    explicit StrokeBuilder(RecognitionProvider recognition = installed_recognition);

    bool has_stroke() const { return stroke_.has_value(); }
    const std::optional<Stroke>& stroke() const { return stroke_; }

    // The modifier flags changed (a modifier key went down or up). Starts a stroke when the pair
    // `modifier` is now held exactly and none runs; ends the running one when it no longer is.
    StrokeOutput modifiers_changed(std::uint64_t flags, std::uint8_t modifier, InkPoint location,
                                   StrokeClock::time_point now);

    // The pointer moved to `location` by (dx, dy); both 0 when the device gave no deltas, and then
    // the change of location counts instead. `flags` are the modifier flags at this motion: when
    // they no longer hold the pair exactly the stroke ends here (a release that never arrived must
    // not keep it open). Nothing happens while no stroke runs.
    StrokeOutput pointer_moved(InkPoint location, double dx, double dy, std::uint64_t flags,
                               std::uint8_t modifier, StrokeClock::time_point now);

    // The listener is being rebuilt: the stroke is dropped; one that was announced still ends
    // with an End carrying no gesture, so whoever shows its ink can clean up.
    StrokeOutput abandon();

  private:
    void start(InkPoint location, StrokeClock::time_point now, StrokeOutput& out);
    void end(StrokeClock::time_point now, StrokeOutput& out);

    RecognitionProvider recognition_;
    std::optional<Stroke> stroke_;
};

// The mean of the ink points (the origin when there are none).
InkPoint ink_centroid(std::span<const InkPoint> ink);

}  // namespace gyrolune::gesture
