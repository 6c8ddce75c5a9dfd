#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gesture/stroke_builder.h"

namespace gyrolune::gesture {
namespace {

using namespace std::chrono_literals;
using platform::kFlagCapsLock;
using platform::kFlagCommand;
using platform::kFlagControl;
using platform::kFlagFunction;
using platform::kFlagNumericPad;
using platform::kFlagOption;
using platform::kFlagShift;
using recognizer::Point;

constexpr std::uint64_t kControlOption = kFlagControl | kFlagOption;

// Begin / Move / End of an output, for compact expectations.
std::vector<std::string> kinds(const StrokeOutput& out) {
    std::vector<std::string> k;
    for (const StrokeEvent& e : out.events) {
        k.push_back(std::holds_alternative<StrokeEvent::Begin>(e.step)  ? "begin"
                    : std::holds_alternative<StrokeEvent::Move>(e.step) ? "move"
                                                                        : "end");
    }
    return k;
}

// A builder on a hand-moved clock with a recogniser that answers `answer` and remembers what it
// was asked.
struct Drawing {
    Drawing() {
        builder = StrokeBuilder([this] {
            ++recognitions_taken;
            return StrokeRecognition{
                [this](std::span<const Point> path) {
                    recognised.emplace_back(path.begin(), path.end());
                    return answer;
                },
                [](std::span<const Point>) { return std::string("直线比=1.00 门槛=0.78 候选[]"); },
            };
        });
    }

    StrokeOutput press(std::uint64_t flags, InkPoint at = {100, 100}, std::uint8_t modifier = 0) {
        return builder.modifiers_changed(flags, modifier, at, now);
    }
    StrokeOutput release(std::uint64_t flags = 0) {
        return builder.modifiers_changed(flags, 0, last, now);
    }
    // Moves the pointer to `to` with no device deltas (synthetic input).
    StrokeOutput move_to(InkPoint to, std::uint64_t flags = kControlOption) {
        last = to;
        return builder.pointer_moved(to, 0, 0, flags, 0, now);
    }
    StrokeOutput move_by(InkPoint to, double dx, double dy) {
        last = to;
        return builder.pointer_moved(to, dx, dy, kControlOption, 0, now);
    }

    StrokeBuilder builder;
    StrokeClock::time_point now = StrokeClock::time_point{} + 1000h;
    InkPoint last{100, 100};
    std::optional<std::string> answer = "circle";
    std::vector<std::vector<Point>> recognised;
    int recognitions_taken = 0;
};

// The pair each MODIFIER value stands for, by the keys held.
TEST(StrokeModifier, ExactMatchOfTheFourFlagsForEveryValue) {
    struct Held {
        const char* keys;
        std::uint64_t flags;
    };
    const Held held[] = {
        {"", 0},
        {"control", kFlagControl},
        {"option", kFlagOption},
        {"control+option", kFlagControl | kFlagOption},
        {"control+option", kFlagControl | kFlagOption | kFlagCapsLock},
        {"control+option",
         kFlagControl | kFlagOption | kFlagNumericPad | kFlagFunction | 0x1 | 0x100},
        {"control+option+shift", kFlagControl | kFlagOption | kFlagShift},
        {"control+option+command", kFlagControl | kFlagOption | kFlagCommand},
        {"option+shift", kFlagOption | kFlagShift},
        {"option+shift", kFlagOption | kFlagShift | kFlagCapsLock | kFlagNumericPad},
        {"control+shift", kFlagControl | kFlagShift},
        {"control+shift", kFlagControl | kFlagShift | kFlagCapsLock},
        {"command+option", kFlagCommand | kFlagOption},
        {"command+option", kFlagCommand | kFlagOption | kFlagNumericPad},
        {"command+option+shift", kFlagCommand | kFlagOption | kFlagShift},
        {"caps lock", kFlagCapsLock},
    };
    const struct {
        std::uint8_t modifier;
        const char* pair;
    } values[] = {{0, "control+option"},  {1, "option+shift"},   {2, "control+shift"},
                  {3, "command+option"},  {4, "control+option"}, {5, "control+option"},
                  {255, "control+option"}};

    for (const auto& v : values) {
        for (const Held& h : held) {
            const bool expected = std::string(h.keys) == v.pair;
            SCOPED_TRACE(std::string("MODIFIER ") + std::to_string(v.modifier) + " holding " +
                         h.keys);
            EXPECT_EQ(modifier_matches(h.flags, v.modifier), expected);
            Drawing d;
            const StrokeOutput out = d.press(h.flags, {5, 5}, v.modifier);
            EXPECT_EQ(d.builder.has_stroke(), expected);
            EXPECT_EQ(out.log, expected ? std::vector<std::string>{"stroke start (modifiers held)"}
                                        : std::vector<std::string>{});
        }
    }
}

TEST(StrokeModifier, AnotherModifierEndsTheStrokeAndReleasingItStartsANewOne) {
    Drawing d;
    d.press(kControlOption);
    d.press(kControlOption | kFlagCapsLock);  // caps lock toggled: still the same stroke
    ASSERT_TRUE(d.builder.has_stroke());
    for (int i = 1; i <= 5; ++i) d.move_to({100.0 + 10 * i, 100});
    d.now += 100ms;

    const StrokeOutput ended = d.press(kControlOption | kFlagCapsLock | kFlagShift);
    EXPECT_FALSE(d.builder.has_stroke());
    EXPECT_EQ(kinds(ended), std::vector<std::string>{"end"});

    const StrokeOutput again = d.press(kControlOption | kFlagCapsLock, {300, 40});
    EXPECT_EQ(again.log, std::vector<std::string>{"stroke start (modifiers held)"});
    ASSERT_TRUE(d.builder.has_stroke());
    EXPECT_EQ(d.builder.stroke()->ink, (std::vector<InkPoint>{{300, 40}}));
    EXPECT_EQ(d.builder.stroke()->path, (std::vector<Point>{{0, 0}}));
}

TEST(StrokeBuilding, MotionWithoutAStrokeDoesNothing) {
    Drawing d;
    const StrokeOutput out = d.move_to({500, 500});
    EXPECT_TRUE(out.events.empty());
    EXPECT_TRUE(out.log.empty());
    EXPECT_FALSE(d.builder.has_stroke());
}

TEST(StrokeBuilding, AShortStrokeIsDiscardedWithItsRoundedLength) {
    Drawing d;
    d.press(kControlOption);
    d.move_to({106, 100});
    d.move_to({112.3, 100});  // path 0 → 6 → 12.3
    const StrokeOutput out = d.release();
    EXPECT_TRUE(out.events.empty());
    EXPECT_EQ(out.log,
              std::vector<std::string>{"stroke discarded, too short (len=12px, need 26px)"});
    EXPECT_EQ(d.recognitions_taken, 0);
}

// The announcement carries the whole ink, the point that crossed 26 included, and no Move for it;
// later Moves come only for points that grow the ink by 2.5 or more.
TEST(StrokeBuilding, BeginCarriesTheWholeInkAndMovesFollowTheInkStep) {
    Drawing d;
    d.press(kControlOption, {100, 100});
    EXPECT_TRUE(d.move_to({110, 100}).events.empty());
    EXPECT_TRUE(d.move_to({120, 100}).events.empty());
    const StrokeOutput begun = d.move_to({130, 100});  // path length 30
    ASSERT_EQ(kinds(begun), std::vector<std::string>{"begin"});
    EXPECT_EQ(std::get<StrokeEvent::Begin>(begun.events[0].step).ink,
              (std::vector<InkPoint>{{100, 100}, {110, 100}, {120, 100}, {130, 100}}));

    EXPECT_TRUE(d.move_to({131, 101}).events.empty());   // 1.41 from the last ink point
    const StrokeOutput moved = d.move_to({132.5, 100});  // exactly 2.5 from (130, 100)
    ASSERT_EQ(kinds(moved), std::vector<std::string>{"move"});
    EXPECT_EQ(std::get<StrokeEvent::Move>(moved.events[0].step).point, (InkPoint{132.5, 100}));
    EXPECT_EQ(d.builder.stroke()->ink.size(), 5u);
}

TEST(StrokeBuilding, PathKeepsPointsSixApart) {
    Drawing d;
    d.press(kControlOption, {0, 0});
    d.move_to({3, 0});
    d.move_to({5.9, 0});
    d.move_to({6, 0});
    d.move_to({8, 0});
    d.move_to({8, 6});  // 6.3 from (6, 0)
    EXPECT_EQ(d.builder.stroke()->path, (std::vector<Point>{{0, 0}, {6, 0}, {8, 6}}));
    EXPECT_EQ(d.builder.stroke()->position, (Point{8, 6}));
}

// Device deltas build the path even when the pointer stands still against a screen edge; without
// deltas the change of location counts.
TEST(StrokeBuilding, DeltasBuildThePathWhileTheInkStaysAtThePinnedPointer) {
    Drawing d;
    d.press(kControlOption, {0, 0});
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.move_by({0, 0}, -8, 0).events.empty());
    const StrokeOutput out = d.move_by({0, 0}, -8, 0);  // path 32 long
    ASSERT_EQ(kinds(out), std::vector<std::string>{"begin"});
    EXPECT_EQ(std::get<StrokeEvent::Begin>(out.events[0].step).ink,
              (std::vector<InkPoint>{{0, 0}}));
    EXPECT_TRUE(d.move_by({0, 0}, -8, 0).events.empty());  // no ink point added, no Move
    EXPECT_EQ(d.builder.stroke()->position, (Point{-40, 0}));

    d.now += 80ms;
    const StrokeOutput ended = d.release();
    ASSERT_EQ(kinds(ended), std::vector<std::string>{"end"});
    EXPECT_EQ(std::get<StrokeEvent::End>(ended.events[0].step).centroid, (InkPoint{0, 0}));
}

TEST(StrokeBuilding, ZeroDeltasFallBackToTheChangeOfLocation) {
    Drawing d;
    d.press(kControlOption, {50, 50});
    d.move_by({60, 58}, 0, 0);  // fallback: (10, 8)
    d.move_by({61, 59}, 3, 4);  // the device's own deltas win
    d.move_by({70, 59}, 0, 0);  // fallback against the last location: (9, 0)
    EXPECT_EQ(d.builder.stroke()->position, (Point{22, 12}));
    EXPECT_EQ(d.builder.stroke()->last_location, (InkPoint{70, 59}));
}

// A stroke along x in `steps`, released `duration` after its start.
StrokeOutput stroke_of(Drawing& d, std::vector<double> steps, StrokeClock::duration duration) {
    d.press(kControlOption, {0, 0});
    const auto start = d.now;
    double x = 0;
    for (double s : steps) {
        x += s;
        d.move_to({x, 0});
    }
    d.now = start + duration;
    return d.release();
}

TEST(StrokeRecognition, DurationAndLengthGates) {
    struct Case {
        const char* name;
        std::vector<double> steps;
        StrokeClock::duration duration;
        bool recognised;
        std::string line;
    };
    const std::vector<double> sixty = {10, 10, 10, 10, 10, 10};
    const Case cases[] = {
        {"60 long, 60 ms", sixty, 60ms, true, "stroke end pts=7 -> circle"},
        {"60 long, 59 ms", sixty, 59ms, false,
         "stroke end pts=7 len=60px -> 未识别 | 直线比=1.00 门槛=0.78 候选[]"},
        {"60 long, 59.999999 ms", sixty, 60ms - 1ns, false,
         "stroke end pts=7 len=60px -> 未识别 | 直线比=1.00 门槛=0.78 候选[]"},
        {"59.9 long, 1 s",
         {30, 29.9},
         1s,
         false,
         "stroke end pts=3 len=60px -> 未识别 | 直线比=1.00 门槛=0.78 候选[]"},
        {"60.0 long, 1 s", {30, 30}, 1s, true, "stroke end pts=3 -> circle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        const StrokeOutput out = stroke_of(d, c.steps, c.duration);
        EXPECT_EQ(d.recognitions_taken, 1);
        EXPECT_EQ(d.recognised.size(), c.recognised ? 1u : 0u);
        ASSERT_EQ(kinds(out), std::vector<std::string>{"end"});
        const auto& end = std::get<StrokeEvent::End>(out.events[0].step);
        EXPECT_EQ(end.gesture, c.recognised ? std::optional<std::string>("circle") : std::nullopt);
        EXPECT_EQ(out.log, std::vector<std::string>{c.line});
    }
}

TEST(StrokeRecognition, UnrecognisedStrokeLogsTheExplanationAndCentroidIsTheInkMean) {
    Drawing d;
    d.answer = std::nullopt;
    d.press(kControlOption, {0, 0});
    d.move_to({30, 0});
    d.move_to({30, 30});
    d.move_to({0, 30});
    d.now += 200ms;
    const StrokeOutput out = d.release();
    EXPECT_EQ(d.recognised.size(), 1u);
    EXPECT_EQ(d.recognised[0], (std::vector<Point>{{0, 0}, {30, 0}, {30, 30}, {0, 30}}));
    EXPECT_EQ(out.log, std::vector<std::string>{
                           "stroke end pts=4 len=90px -> 未识别 | 直线比=1.00 门槛=0.78 候选[]"});
    ASSERT_EQ(kinds(out), std::vector<std::string>{"end"});
    EXPECT_EQ(std::get<StrokeEvent::End>(out.events[0].step),
              (StrokeEvent::End{std::nullopt, InkPoint{15, 15}}));
}

// A release that never arrived: the next motion shows the pair is no longer held and ends the
// stroke there, as a release would have.
TEST(StrokeMend, MotionWithoutThePairEndsTheStroke) {
    Drawing announced;
    announced.press(kControlOption, {0, 0});
    for (int i = 1; i <= 7; ++i) announced.move_to({10.0 * i, 0});
    announced.now += 100ms;
    const StrokeOutput out = announced.move_to({200, 0}, kFlagControl);
    EXPECT_FALSE(announced.builder.has_stroke());
    ASSERT_EQ(kinds(out), std::vector<std::string>{"end"});
    EXPECT_EQ(out.log, std::vector<std::string>{"stroke end pts=8 -> circle"});
    EXPECT_EQ(announced.builder.stroke(), std::nullopt);

    Drawing brief;
    brief.press(kControlOption);
    const StrokeOutput discarded = brief.move_to({110, 100}, kControlOption | kFlagShift);
    EXPECT_TRUE(discarded.events.empty());
    EXPECT_EQ(discarded.log,
              std::vector<std::string>{"stroke discarded, too short (len=0px, need 26px)"});
    EXPECT_FALSE(brief.builder.has_stroke());
}

TEST(StrokeMend, AbandoningAnAnnouncedStrokeEndsItUnrecognised) {
    Drawing d;
    d.press(kControlOption, {0, 0});
    d.move_to({20, 0});
    d.move_to({40, 0});
    const StrokeOutput out = d.builder.abandon();
    EXPECT_EQ(out.events,
              (std::vector<StrokeEvent>{{StrokeEvent::End{std::nullopt, InkPoint{20, 0}}}}));
    EXPECT_TRUE(out.log.empty());
    EXPECT_EQ(d.recognitions_taken, 0);
    EXPECT_FALSE(d.builder.has_stroke());

    Drawing quiet;
    quiet.press(kControlOption);
    quiet.move_to({105, 100});
    EXPECT_TRUE(quiet.builder.abandon().events.empty());
    EXPECT_FALSE(quiet.builder.has_stroke());
}

}  // namespace
}  // namespace gyrolune::gesture
