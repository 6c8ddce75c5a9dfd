#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "gesture/event_tap.h"
#include "gesture/listening.h"
#include "gesture/modifier.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_event_source.h"

namespace gyrolune::gesture {
namespace {

using namespace std::chrono_literals;
using platform::FakeEventStream;
using platform::InputEvent;
using platform::kFlagControl;
using platform::kFlagOption;
using platform::kFlagShift;
using platform::PointerState;

constexpr unsigned kControlKey = 37;
constexpr unsigned kAltKey = 64;
constexpr const char* kFailed = "CGEventTap FAILED (no accessibility?); retrying until granted";
constexpr const char* kFailedError = "GyroLune: 无法创建全局事件监听（X 服务器缺少 XInput 2？）";
constexpr const char* kCreated = "CGEventTap created OK";
constexpr const char* kEnded = "CGEventTap runloop ended; rebuilding";

PointerState at(double x, double y, std::uint64_t flags = kFlagControl | kFlagOption) {
    return PointerState{{x, y}, flags};
}

// Puts MODIFIER back after a test changed it.
struct ModifierGuard {
    ~ModifierGuard() { MODIFIER.store(0); }
};

// The tap loop over a scripted source, run on the test's thread until the source has no planned
// attempt left. The stroke worker records what it is handed.
struct TapRig {
    TapRig() {
        source.on_exhausted([this] { stop.request_stop(); });
        LISTENING.store(false);
    }

    TapServices services() {
        TapServices s;
        s.log = [this](std::string_view line) { log.emplace_back(line); };
        s.print_error = [this](std::string_view line) { errors.emplace_back(line); };
        s.rotate_log = [this] { log.emplace_back("<rotated>"); };
        s.recognition = [] {
            return StrokeRecognition{[](auto) { return std::optional<std::string>("circle"); },
                                     [](auto) { return std::string("explained"); }};
        };
        return s;
    }

    void run(StrokeHandler handler = {}) {
        if (!handler) {
            handler = [this](const StrokeEvent& e) {
                std::lock_guard lock(mu);
                events.push_back(e);
            };
        }
        auto dispatcher = std::make_shared<StrokeDispatcher>(std::move(handler));
        event_tap_loop(source, dispatcher, clock, services(), stop.get_token());
        dispatcher.reset();  // the worker has handled everything once this returns
    }

    // A stroke at (100, 100) drawn right to 180 in steps of 10, from `stream`'s point of view.
    void draw(FakeEventStream& stream) {
        stream.push_key(true, at(100, 100, kFlagControl), kControlKey);
        stream.push_key(true, at(100, 100), kAltKey);
        for (double x = 110; x <= 180; x += 10) stream.push_motion(at(x, 100));
        stream.then([this] { clock.advance(250ms); });
        stream.push_key(false, at(180, 100, kFlagControl), kAltKey);
    }

    platform::FakeEventSource source;
    platform::FakeClock clock;
    std::stop_source stop;
    std::vector<std::string> log;
    std::vector<std::string> errors;
    std::mutex mu;
    std::vector<StrokeEvent> events;
};

// Three refusals, a tap that later ends, two more refusals: the failure line and the standard-error
// line once per streak, a 2 s pause after every refusal, LISTENING true only while the tap ran.
TEST(EventTapLoop, FailureStreaksAreReportedOnceAndRetriedEveryTwoSeconds) {
    TapRig rig;
    for (int i = 0; i < 3; ++i) rig.source.refuse("cannot open display");
    auto stream = rig.source.plan_stream();
    bool listening_inside = false;
    stream->then([&] { listening_inside = LISTENING.load(); });
    stream->end();
    rig.source.refuse("cannot open display");  // then the unplanned attempt, refused as well

    rig.run();

    EXPECT_EQ(rig.log, (std::vector<std::string>{"<rotated>", "gesture::start called", kFailed,
                                                 kCreated, kEnded, kFailed}));
    EXPECT_EQ(rig.errors, (std::vector<std::string>{kFailedError, kFailedError}));
    EXPECT_EQ(rig.clock.sleeps(), std::vector<platform::Clock::Duration>(5, 2s));
    EXPECT_TRUE(stream->listened());
    EXPECT_TRUE(listening_inside);
    EXPECT_FALSE(LISTENING.load());
}

// A Wayland session's refusal is the reason itself: standard error says the session allows no
// global input and that the practice pads still work, and blames no missing X extension.
TEST(EventTapLoop, ASessionWithoutGlobalInputIsNamedAsTheReason) {
    TapRig rig;
    for (int i = 0; i < 2; ++i) rig.source.refuse(platform::kNoGlobalInputRefusal);

    rig.run();

    EXPECT_EQ(rig.log, (std::vector<std::string>{
                           "<rotated>", "gesture::start called",
                           "CGEventTap FAILED (a Wayland session gives no global input)"}));
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0], std::string("GyroLune: ") + platform::kNoGlobalInputRefusal);
    EXPECT_NE(rig.errors[0].find("练习板"), std::string::npos);
    EXPECT_EQ(rig.errors[0].find("X 服务器"), std::string::npos);
    EXPECT_FALSE(LISTENING.load());
}

TEST(EventTapLoop, AStrokeFromModifierPressToReleaseReachesTheWorkerInOrder) {
    TapRig rig;
    auto stream = rig.source.plan_stream();
    rig.draw(*stream);
    stream->end();
    rig.run();

    ASSERT_EQ(rig.events.size(), 7u);  // begin at 130, moves 140..180, end
    EXPECT_EQ(rig.events[0],
              (StrokeEvent{StrokeEvent::Begin{{{100, 100}, {110, 100}, {120, 100}, {130, 100}}}}));
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(rig.events[i], (StrokeEvent{StrokeEvent::Move{{130.0 + 10 * i, 100}}}));
    }
    EXPECT_EQ(rig.events[6], (StrokeEvent{StrokeEvent::End{"circle", {140, 100}}}));
    EXPECT_EQ(rig.log, (std::vector<std::string>{"<rotated>", "gesture::start called", kCreated,
                                                 "stroke start (modifiers held)",
                                                 "stroke end pts=9 -> circle", kEnded, kFailed}));
}

// Outside a stroke, motion and keys other than modifiers cost no query and produce nothing.
TEST(EventTapLoop, MotionOutsideAStrokeIsNotEvenLookedAt) {
    TapRig rig;
    auto stream = rig.source.plan_stream();
    for (int i = 0; i < 20; ++i) stream->push_motion(at(10.0 * i, 5), 10, 0);
    InputEvent letter;
    letter.type = InputEvent::Type::key_press;
    letter.key = 38;
    letter.modifier_key = false;
    stream->push(letter, at(0, 0));
    stream->end();
    rig.run();

    EXPECT_EQ(stream->pointer_queries(), 0);
    EXPECT_TRUE(rig.events.empty());
    EXPECT_EQ(rig.log, (std::vector<std::string>{"<rotated>", "gesture::start called", kCreated,
                                                 kEnded, kFailed}));
}

// A tap that ends during an announced stroke: the stroke still ends (unrecognised), and the rebuilt
// tap starts without it.
TEST(EventTapLoop, RebuildDuringAnAnnouncedStrokeEndsItAndStartsAfresh) {
    TapRig rig;
    auto first = rig.source.plan_stream();
    first->push_key(true, at(0, 0), kAltKey);
    first->push_motion(at(20, 0));
    first->push_motion(at(40, 0));
    first->end();
    auto second = rig.source.plan_stream();
    second->push_motion(at(60, 0));
    second->push_key(false, at(60, 0, 0), kAltKey);
    second->end();
    rig.run();

    EXPECT_EQ(rig.events,
              (std::vector<StrokeEvent>{{StrokeEvent::Begin{{{0, 0}, {20, 0}, {40, 0}}}},
                                        {StrokeEvent::End{std::nullopt, {20, 0}}}}));
    EXPECT_EQ(second->pointer_queries(), 1);  // the release only; the motion found no stroke
    EXPECT_EQ(rig.log, (std::vector<std::string>{"<rotated>", "gesture::start called", kCreated,
                                                 "stroke start (modifiers held)", kEnded, kCreated,
                                                 kEnded, kFailed}));
}

// A tap that was created but cannot start delivering is not the end of strokes for the run.
TEST(EventTapLoop, ATapThatCannotListenIsRetried) {
    TapRig rig;
    auto broken = rig.source.plan_stream();
    broken->fail_listen("BadAccess");
    auto working = rig.source.plan_stream();
    bool listening_inside = false;
    working->then([&] { listening_inside = LISTENING.load(); });
    working->end();
    rig.run();

    EXPECT_EQ(rig.log,
              (std::vector<std::string>{"<rotated>", "gesture::start called", kCreated,
                                        "create runloop source failed (BadAccess); retrying",
                                        kCreated, kEnded, kFailed}));
    EXPECT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.clock.sleeps().front(), 2s);
    EXPECT_TRUE(listening_inside);
}

TEST(EventTapLoop, AStoppedWorkerIsLoggedForEveryEventWhileTheStrokeGoesOn) {
    TapRig rig;
    auto stream = rig.source.plan_stream();
    rig.draw(*stream);
    stream->end();

    auto dead = std::make_shared<StrokeDispatcher>(
        [](const StrokeEvent&) { throw std::runtime_error("x"); });
    dead->send(StrokeEvent{StrokeEvent::Move{}});
    for (int i = 0; i < 500 && dead->send(StrokeEvent{StrokeEvent::Move{}}); ++i) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_FALSE(dead->send(StrokeEvent{StrokeEvent::Move{}}));
    event_tap_loop(rig.source, dead, rig.clock, rig.services(), rig.stop.get_token());

    EXPECT_EQ(rig.log,
              (std::vector<std::string>{
                  "<rotated>", "gesture::start called", kCreated, "stroke start (modifiers held)",
                  "stroke worker stopped", "stroke worker stopped", "stroke worker stopped",
                  "stroke worker stopped", "stroke worker stopped", "stroke worker stopped",
                  "stroke end pts=9 -> circle", "stroke worker stopped", kEnded, kFailed}));
}

// MODIFIER is read at every event: a new value ends the running stroke at its next event and the
// new pair starts the next one.
TEST(EventTapLoop, ANewModifierTakesEffectAtTheNextEvent) {
    ModifierGuard guard;
    TapRig rig;
    auto stream = rig.source.plan_stream();
    stream->push_key(true, at(0, 0), kAltKey);
    stream->then([] { MODIFIER.store(kModifierOptionShift); });
    stream->push_motion(at(5, 0));
    stream->push_key(true, at(5, 0, kFlagOption | kFlagShift), 50);
    stream->end();
    rig.run();

    EXPECT_EQ(rig.log,
              (std::vector<std::string>{"<rotated>", "gesture::start called", kCreated,
                                        "stroke start (modifiers held)",
                                        "stroke discarded, too short (len=0px, need 26px)",
                                        "stroke start (modifiers held)", kEnded, kFailed}));
}

// The session ends: the display goes away while a tap runs, or while the listener waits between
// two refused attempts. Either way the listener says so once, in the display's own words (not as a
// missing input extension), and never tries the display again.
TEST(EventTapLoop, NothingIsRebuiltOnceTheDisplayHasGoneAway) {
    struct Case {
        const char* what;
        bool refused_first;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"lost under a running tap",
         false,
         {"<rotated>", "gesture::start called", kCreated, "stroke start (modifiers held)",
          "the display went away; the stroke listener stops"}},
        {"the attempt refused because it is gone",
         true,
         {"<rotated>", "gesture::start called",
          "the display went away; the stroke listener stops"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapRig rig;
        if (c.refused_first) {
            rig.source.on_exhausted([&rig] { rig.source.lose_display(); });
        } else {
            auto stream = rig.source.plan_stream();
            stream->push_key(true, at(0, 0), kAltKey);
            stream->push_motion(at(40, 0));
            stream->then([&rig] { rig.source.lose_display(); });
            stream->end();
        }
        if (!c.refused_first) rig.source.plan_stream();  // would be opened, were it tried again

        rig.run();

        EXPECT_EQ(rig.log, c.log);
        EXPECT_EQ(rig.errors, std::vector<std::string>{kDisplayGoneError});
        EXPECT_EQ(rig.source.attempts(), 1);
        EXPECT_FALSE(LISTENING.load());
        if (!c.refused_first) {
            // The stroke cut off by the loss still ends, with nothing to run.
            ASSERT_EQ(rig.events.size(), 2u);
            EXPECT_EQ(rig.events[1], (StrokeEvent{StrokeEvent::End{std::nullopt, {20, 0}}}));
        }
    }
}

// The process ends: stopping the listener interrupts the tap it has open, lets the worker finish
// the strokes already sent, joins both threads and opens no new tap.
TEST(StrokeListener, StoppingEndsTheOpenTapAndRebuildsNothing) {
    std::mutex mu;
    std::condition_variable moved;
    bool motion_handled = false;
    auto source = std::make_unique<platform::FakeEventSource>();
    platform::FakeEventSource& planned = *source;
    auto stream = planned.plan_stream();
    stream->push_key(true, at(0, 0), kAltKey);
    stream->push_motion(at(40, 0));  // announced: a Begin reaches the worker
    stream->then([&] {
        std::lock_guard lock(mu);
        motion_handled = true;
        moved.notify_all();
    });
    planned.plan_stream();
    std::vector<std::string> log;
    std::vector<StrokeEvent> events;
    TapServices services;
    services.log = [&](std::string_view line) {
        std::lock_guard lock(mu);
        log.emplace_back(line);
    };
    services.print_error = [](std::string_view) {};
    services.rotate_log = [] {};
    services.recognition = [] {
        return StrokeRecognition{[](auto) { return std::optional<std::string>(); },
                                 [](auto) { return std::string(); }};
    };
    platform::FakeClock clock;
    StrokeListener listener(
        [&](const StrokeEvent& e) {
            std::this_thread::sleep_for(20ms);  // a slow handler still gets every event
            std::lock_guard lock(mu);
            events.push_back(e);
        },
        std::move(source), clock, services);
    {
        // The tap has handed the Begin to the worker once it reads past the motion.
        std::unique_lock lock(mu);
        ASSERT_TRUE(moved.wait_for(lock, 60s, [&] { return motion_handled; }));
    }

    EXPECT_TRUE(listener.stop(60s));
    std::lock_guard lock(mu);
    EXPECT_EQ(log.back(), "CGEventTap runloop ended; the listener stops");
    EXPECT_EQ(planned.attempts(), 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<StrokeEvent::Begin>(events[0].step));
    EXPECT_EQ(events[1], (StrokeEvent{StrokeEvent::End{std::nullopt, {20, 0}}}));
    EXPECT_FALSE(LISTENING.load());
}

}  // namespace
}  // namespace gyrolune::gesture
