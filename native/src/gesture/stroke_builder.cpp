#include "gesture/stroke_builder.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "recognizer/active.h"

namespace gyrolune::gesture {
namespace {

using recognizer::Point;

// A length as the log writes it: rounded to a whole number, no decimals.
std::string whole(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

// Appends one step; built in place (a moved temporary variant trips a false uninitialised-use
// warning). The step is brace-initialised: clang 14 has no parenthesised aggregate initialisation.
template <class Step, class... Args>
void add_event(StrokeOutput& out, Args&&... args) {
    out.events.emplace_back().step.emplace<Step>(Step{std::forward<Args>(args)...});
}

double squared_distance(double ax, double ay, double bx, double by) {
    const double dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

}  // namespace

std::uint64_t modifier_pair_flags(std::uint8_t modifier) {
    using namespace platform;
    switch (modifier) {
        case 1:
            return kFlagOption | kFlagShift;
        case 2:
            return kFlagControl | kFlagShift;
        case 3:
            return kFlagCommand | kFlagOption;
        default:
            return kFlagControl | kFlagOption;
    }
}

bool modifier_matches(std::uint64_t flags, std::uint8_t modifier) {
    return (flags & platform::kStrokeModifierFlags) == modifier_pair_flags(modifier);
}

StrokeRecognition installed_recognition() {
    std::shared_ptr<const recognizer::Recognizer> active = recognizer::active();
    return StrokeRecognition{
        [active](std::span<const Point> path) -> std::optional<std::string> {
            auto match = active->recognize(path);
            if (!match) return std::nullopt;
            return std::move(match->gesture);
        },
        [active](std::span<const Point> path) { return active->explain(path); },
    };
}

InkPoint ink_centroid(std::span<const InkPoint> ink) {
    double x = 0, y = 0;
    for (const InkPoint& p : ink) {
        x += p.x;
        y += p.y;
    }
    const double n = ink.empty() ? 1.0 : static_cast<double>(ink.size());
    return InkPoint{x / n, y / n};
}

StrokeBuilder::StrokeBuilder(RecognitionProvider recognition)
    : recognition_(std::move(recognition)) {}

StrokeOutput StrokeBuilder::modifiers_changed(std::uint64_t flags, std::uint8_t modifier,
                                              InkPoint location, StrokeClock::time_point now) {
    StrokeOutput out;
    const bool held = modifier_matches(flags, modifier);
    if (held && !stroke_) {
        start(location, now, out);
    } else if (!held && stroke_) {
        end(now, out);
    }
    return out;
}

StrokeOutput StrokeBuilder::pointer_moved(InkPoint location, double dx, double dy,
                                          std::uint64_t flags, std::uint8_t modifier,
                                          StrokeClock::time_point now) {
    StrokeOutput out;
    if (!stroke_) return out;
    if (!modifier_matches(flags, modifier)) {
        end(now, out);
        return out;
    }
    Stroke& s = *stroke_;
    if (dx == 0 && dy == 0) {
        dx = location.x - s.last_location.x;
        dy = location.y - s.last_location.y;
    }
    s.last_location = location;
    s.position.x += dx;
    s.position.y += dy;

    if (s.path.empty() || squared_distance(s.position.x, s.position.y, s.path.back().x,
                                           s.path.back().y) >= kPathStepSquared) {
        s.path.push_back(s.position);
    }
    bool ink_added = false;
    if (s.ink.empty() || squared_distance(location.x, location.y, s.ink.back().x, s.ink.back().y) >=
                             kInkStepSquared) {
        s.ink.push_back(location);
        ink_added = true;
    }

    if (s.begun) {
        if (ink_added) add_event<StrokeEvent::Move>(out, location);
        return out;
    }
    if (s.path.size() >= 2 && recognizer::polyline_length(s.path) >= kAnnouncementLength) {
        s.begun = true;
        add_event<StrokeEvent::Begin>(out, s.ink);
    }
    return out;
}

StrokeOutput StrokeBuilder::abandon() {
    StrokeOutput out;
    if (stroke_ && stroke_->begun) {
        add_event<StrokeEvent::End>(out, std::nullopt, ink_centroid(stroke_->ink));
    }
    stroke_.reset();
    return out;
}

void StrokeBuilder::start(InkPoint location, StrokeClock::time_point now, StrokeOutput& out) {
    out.log.emplace_back("stroke start (modifiers held)");
    Stroke s;
    s.path.push_back(Point{0, 0});
    s.ink.push_back(location);
    s.start = now;
    s.last_location = location;
    stroke_ = std::move(s);
}

void StrokeBuilder::end(StrokeClock::time_point now, StrokeOutput& out) {
    Stroke s = std::move(*stroke_);
    stroke_.reset();
    const double length = recognizer::polyline_length(s.path);
    if (!s.begun) {
        out.log.push_back("stroke discarded, too short (len=" + whole(length) + "px, need " +
                          whole(kAnnouncementLength) + "px)");
        return;
    }
    const StrokeRecognition recognition = recognition_();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - s.start);
    const std::string points = std::to_string(s.path.size());

    std::optional<std::string> gesture;
    if (elapsed >= kMinimumDuration && length >= kLengthGate)
        gesture = recognition.recognize(s.path);
    if (gesture) {
        out.log.push_back("stroke end pts=" + points + " -> " + *gesture);
    } else {
        out.log.push_back("stroke end pts=" + points + " len=" + whole(length) + "px -> 未识别 | " +
                          recognition.explain(s.path));
    }
    add_event<StrokeEvent::End>(out, std::move(gesture), ink_centroid(s.ink));
}

}  // namespace gyrolune::gesture
