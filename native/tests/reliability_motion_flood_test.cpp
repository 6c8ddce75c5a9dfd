// A flood of pointer motion during a stroke: 100,000 motion events in one second, as a device
// polled far too fast would send them, through the whole listener (event tap, stroke builder,
// stroke channel and worker) into the application on the fake platform. What the stroke keeps and
// sends on grows with the distance drawn, not with the number of events, and the application
// answers commands all the while.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "app/events.h"
#include "gesture/event_tap.h"
#include "gesture/listening.h"
#include "gesture/modifier.h"
#include "gesture/stroke_dispatch_events.h"
#include "gesture/stroke_dispatch_payload.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_event_source.h"
#include "support/surfaces_app.h"

namespace gyrolune::gesture {
namespace {

using namespace std::chrono_literals;
using platform::kFlagControl;
using platform::kFlagOption;
using platform::PointerState;

constexpr unsigned kControlKey = 37;
constexpr unsigned kAltKey = 64;
constexpr int kMotions = 100000;
constexpr double kRadius = 120;

PointerState at(double x, double y, std::uint64_t flags = kFlagControl | kFlagOption) {
    return PointerState{{x, y}, flags};
}

TEST(MotionFlood, AHundredThousandMotionsInASecondCostWhatTheStrokeIsLongAndNoMore) {
    testing::SurfacesApp app;
    MODIFIER.store(kModifierControlOption);
    {
        auto s = app.state.settings.lock();
        s->gestureEnabled = true;
        s->gestureBindings = {{"circle", "sys.mute"}};
    }
    std::atomic<int> actions{0};
    StrokeServices services;
    services.ink.show_ink_overlay = [](app::AppHandle& a, std::vector<InkPoint> ink, StrokeId) {
        app::emit_gesture_stroke(a.host(),
                                 StrokePayload::begin(std::move(ink), {0, 0}).serialize());
    };
    services.ink.start_watchdog = [](app::AppHandle&, StrokeId) {};
    services.run_action = [&](app::AppHandle&, const std::string& action) -> Result<std::string> {
        ++actions;
        return action;
    };
    services.log = [](std::string_view) {};
    services.print_error = [](std::string_view) {};

    // One circle, drawn in 100,000 steps of less than a hundredth of a pixel, with the device's
    // noise of up to half a pixel on every event; one second passes over the whole.
    platform::FakeEventSource source;
    platform::FakeClock clock;
    std::stop_source stop;
    source.on_exhausted([&] { stop.request_stop(); });
    auto stream = source.plan_stream();
    stream->push_key(true, at(500 + kRadius, 500, kFlagControl), kControlKey);
    stream->push_key(true, at(500 + kRadius, 500), kAltKey);
    double x = 500 + kRadius, y = 500;
    for (int i = 1; i <= kMotions; ++i) {
        const double a = 2 * M_PI * i / kMotions;
        const double noise = ((i * 7919) % 11 - 5) / 10.0;
        const double nx = 500 + kRadius * std::cos(a) + noise,
                     ny = 500 + kRadius * std::sin(a) - noise;
        stream->push_motion(at(nx, ny), nx - x, ny - y);
        x = nx;
        y = ny;
        if (i % 1000 == 0) stream->then([&] { clock.advance(10ms); });
    }
    stream->push_key(false, at(x, y, kFlagControl), kAltKey);
    stream->end();

    std::atomic<bool> done{false};
    std::thread tap([&] {
        auto dispatcher =
            std::make_shared<StrokeDispatcher>(make_stroke_handler(app.handle, services));
        TapServices tap_services;
        tap_services.log = [](std::string_view) {};
        tap_services.print_error = [](std::string_view) {};
        tap_services.rotate_log = [] {};
        event_tap_loop(source, dispatcher, clock, tap_services, stop.get_token());
        dispatcher.reset();  // every event sent has been handled
        done = true;
    });
    // The main thread keeps asking while the flood goes through.
    int answered = 0, asked = 0;
    while (!done) {
        ++asked;
        answered += app.call("get_settings").ok();
    }
    tap.join();
    app.platform.settle();
    LISTENING.store(false);
    MODIFIER.store(0);

    EXPECT_GT(asked, 0);
    EXPECT_EQ(answered, asked) << "a command went unanswered during the flood";
    // The page got the begin, one move per 2.5 px of ink at most, and the end: a circle of
    // 2π·120 ≈ 754 px is about 300 points, whatever the number of events.
    std::vector<std::string> strokes;
    for (const auto& e : app.host().events_to("main"))
        if (e.event == "gesture-stroke") strokes.push_back(e.payload);
    ASSERT_GE(strokes.size(), 2u);
    EXPECT_LE(strokes.size(), static_cast<std::size_t>(2 * M_PI * kRadius / 2.5) + 10)
        << "the stroke grew with the events, not with the distance";
    EXPECT_NE(strokes.back().find("\"circle\""), std::string::npos) << strokes.back();
    EXPECT_EQ(actions.load(), 1);
}

}  // namespace
}  // namespace gyrolune::gesture
