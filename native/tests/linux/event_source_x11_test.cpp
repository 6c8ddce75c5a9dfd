// The X11 event source on a real (virtual) X server: input made with XTest arrives as raw events
// with the right flags and logical positions, and a connection that dies ends the stream and is
// rebuilt, without ending the process.
#include <X11/extensions/XInput2.h>

#include "platform/linux/base/x11.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "event_source_x11_rig.h"
#include "gesture/event_tap.h"
#include "gesture/listening.h"
#include "linux_test_support.h"
#include "platform/linux/input/event_source_x11.h"
#include "platform/linux/input/event_source_x11_devices.h"

namespace gyrolune::platform::linux_host {
namespace {

using namespace std::chrono_literals;
using testing::KeyboardHands;
using testing::next_within;
using testing::PrivateXServer;

// Each test on an X server of its own: other suites run beside this one on the shared display and
// move its pointer and press its keys. GTK is up as in the application, so GDK's own I/O error
// handler (which ends the process) is installed before the listener's.
class X11Listener : public ::testing::Test {
  protected:
    void SetUp() override {
        GYROLUNE_REQUIRE_DISPLAY();
        ASSERT_TRUE(server.start()) << server.log();
    }
    X11EventSourceOptions options(double scale = 1.0) {
        return {
            .display = server.display(), .scale = scale, .wayland_session = [] { return false; }};
    }

    PrivateXServer server;
};

TEST_F(X11Listener, XTestKeysAndMotionArriveWithFlagsAndLogicalPositions) {
    auto source = make_x11_event_source(options(2.0));
    KeyboardHands hands(server.display());
    Display* x = hands.display();
    XTestFakeMotionEvent(x, -1, 10, 10, 0);  // away from where the first step goes
    XSync(x, False);

    auto opened = source->open();
    ASSERT_TRUE(opened.ok()) << opened.error();
    EventStream& stream = *opened.value();
    ASSERT_TRUE(stream.listen().ok());

    const unsigned control = XKeysymToKeycode(x, XK_Control_L), alt = XKeysymToKeycode(x, XK_Alt_L);
    const unsigned super = XKeysymToKeycode(x, XK_Super_L), letter = XKeysymToKeycode(x, XK_a);

    struct Step {
        const char* what;
        std::function<void()> act;
        InputEvent::Type type;
        unsigned key;  // 0 for motion
        bool modifier_key;
        std::uint64_t modifiers;
        std::optional<LogicalPoint> at;
    };
    const Step steps[] = {
        {"move to 200,300", [&] { XTestFakeMotionEvent(x, -1, 200, 300, 0); },
         InputEvent::Type::motion, 0, false, 0, LogicalPoint{100, 150}},
        {"press control", [&] { hands.press(control); }, InputEvent::Type::key_press, control, true,
         kFlagControl, std::nullopt},
        {"press alt", [&] { hands.press(alt); }, InputEvent::Type::key_press, alt, true,
         kFlagControl | kFlagOption, std::nullopt},
        {"move by 10,-4", [&] { XTestFakeRelativeMotionEvent(x, 10, -4, 0); },
         InputEvent::Type::motion, 0, false, kFlagControl | kFlagOption, LogicalPoint{105, 148}},
        {"press super", [&] { hands.press(super); }, InputEvent::Type::key_press, super, true,
         kFlagControl | kFlagOption | kFlagCommand, std::nullopt},
        {"release super", [&] { hands.release(super); }, InputEvent::Type::key_release, super, true,
         kFlagControl | kFlagOption, std::nullopt},
        {"release alt", [&] { hands.release(alt); }, InputEvent::Type::key_release, alt, true,
         kFlagControl, std::nullopt},
        {"release control", [&] { hands.release(control); }, InputEvent::Type::key_release, control,
         true, 0, std::nullopt},
        {"press a", [&] { hands.press(letter); }, InputEvent::Type::key_press, letter, false, 0,
         std::nullopt},
        {"release a", [&] { hands.release(letter); }, InputEvent::Type::key_release, letter, false,
         0, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        XSync(x, False);
        const InputEvent event = next_within(stream, 5s);
        ASSERT_EQ(event.type, step.type);
        EXPECT_EQ(event.key, step.key);
        EXPECT_EQ(event.modifier_key, step.modifier_key);
        // XTest devices give no deltas, whatever the kind of fake motion.
        EXPECT_EQ(event.dx, 0);
        EXPECT_EQ(event.dy, 0);
        const std::optional<PointerState> pointer = stream.pointer();
        ASSERT_TRUE(pointer);
        EXPECT_EQ(pointer->flags & kStrokeModifierFlags, step.modifiers);
        if (step.at) {
            EXPECT_EQ(pointer->location, *step.at);
        }
    }

    stream.interrupt();
    EXPECT_EQ(stream.next().type, InputEvent::Type::ended);
}

// Motions that queued up while the listener was busy come as one, and the key pressed after them
// still comes after them.
TEST_F(X11Listener, QueuedMotionsComeAsOneAndKeepTheirPlaceBeforeAKey) {
    auto source = make_x11_event_source(options(1.0));
    KeyboardHands hands(server.display());
    Display* x = hands.display();
    auto opened = source->open();
    ASSERT_TRUE(opened.ok()) << opened.error();
    EventStream& stream = *opened.value();
    ASSERT_TRUE(stream.listen().ok());

    constexpr int kMotions = 200;
    for (int i = 0; i < kMotions; ++i) XTestFakeMotionEvent(x, -1, 100 + i, 100, 0);
    const unsigned control = XKeysymToKeycode(x, XK_Control_L);
    hands.press(control);
    hands.release(control);
    XSync(x, False);

    int motions = 0;
    InputEvent event = next_within(stream, 5s);
    for (; event.type == InputEvent::Type::motion; event = next_within(stream, 5s)) ++motions;
    EXPECT_GE(motions, 1);
    EXPECT_LT(motions, kMotions / 10) << "the queued motions were handed out one by one";
    EXPECT_EQ(event.type, InputEvent::Type::key_press);
    EXPECT_EQ(event.key, control);
    EXPECT_EQ(next_within(stream, 5s).type, InputEvent::Type::key_release);
    const std::optional<PointerState> pointer = stream.pointer();
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->location, (LogicalPoint{100 + kMotions - 1, 100}));

    stream.interrupt();
    EXPECT_EQ(stream.next().type, InputEvent::Type::ended);
}

// A listener that fell behind sees each event with the modifiers of its own moment: keys let go
// after a motion do not yet count for it (else its stroke would lose its tail). Shift held before
// the listener began counts from the start.
TEST_F(X11Listener, ModifierFlagsAreThoseOfEachEventsMomentNotOfNow) {
    auto source = make_x11_event_source(options(1.0));
    KeyboardHands hands(server.display());
    Display* x = hands.display();
    const unsigned shift = XKeysymToKeycode(x, XK_Shift_L),
                   control = XKeysymToKeycode(x, XK_Control_L);
    const unsigned alt = XKeysymToKeycode(x, XK_Alt_L);
    hands.press(shift);
    XSync(x, False);
    auto opened = source->open();
    ASSERT_TRUE(opened.ok()) << opened.error();
    EventStream& stream = *opened.value();
    ASSERT_TRUE(stream.listen().ok());

    // Everything happens before the listener reads a thing.
    hands.press(control);
    hands.press(alt);
    XTestFakeMotionEvent(x, -1, 300, 300, 0);
    XTestFakeMotionEvent(x, -1, 310, 300, 0);
    hands.release(alt);
    hands.release(control);
    hands.release(shift);
    XSync(x, False);

    struct Step {
        InputEvent::Type type;
        std::uint64_t flags;
    };
    const Step steps[] = {
        {InputEvent::Type::key_press, kFlagShift | kFlagControl},
        {InputEvent::Type::key_press, kFlagShift | kFlagControl | kFlagOption},
        {InputEvent::Type::motion, kFlagShift | kFlagControl | kFlagOption},
        {InputEvent::Type::key_release, kFlagShift | kFlagControl},
        {InputEvent::Type::key_release, kFlagShift},
        {InputEvent::Type::key_release, 0},
    };
    InputEvent event = next_within(stream, 5s);
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message()
                     << "expecting event type " << static_cast<int>(step.type));
        ASSERT_EQ(event.type, step.type);
        const std::optional<PointerState> pointer = stream.pointer();
        ASSERT_TRUE(pointer);
        EXPECT_EQ(pointer->flags & kStrokeModifierFlags, step.flags);
        if (&step == &steps[std::size(steps) - 1]) break;
        // The two motions may come as one or one by one.
        do event = next_within(stream, 5s);
        while (step.type == InputEvent::Type::motion && event.type == InputEvent::Type::motion);
    }

    stream.interrupt();
    EXPECT_EQ(stream.next().type, InputEvent::Type::ended);
}

TEST_F(X11Listener, OnlyRelativePointersThatAreNotXTestGiveDeltas) {
    Display* d = XOpenDisplay(server.display().c_str());
    ASSERT_NE(d, nullptr);
    int count = 0;
    XIDeviceInfo* info = XIQueryDevice(d, XIAllDevices, &count);
    int xtest_pointers = 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = info[i].name;
        SCOPED_TRACE(name);
        if (info[i].use == XISlavePointer && name.find("XTEST") != std::string::npos) {
            ++xtest_pointers;
            EXPECT_FALSE(device_reports_deltas(d, info[i].deviceid));
        }
        if (name == "Xvfb mouse") {
            EXPECT_TRUE(device_reports_deltas(d, info[i].deviceid));
        }
        if (info[i].use == XIMasterPointer || info[i].use == XISlaveKeyboard) {
            EXPECT_FALSE(device_reports_deltas(d, info[i].deviceid));
        }
    }
    XIFreeDeviceInfo(info);
    EXPECT_GE(xtest_pointers, 1);
    EXPECT_FALSE(device_reports_deltas(d, 9999));  // no such device: refused quietly
    XCloseDisplay(d);
}

TEST_F(X11Listener, ModifierMaskToFlags) {
    Display* d = XOpenDisplay(server.display().c_str());
    ASSERT_NE(d, nullptr);
    const ModifierLayout layout = read_modifier_layout(d);
    XCloseDisplay(d);
    // The server's default map: Alt in Mod1, Num Lock in Mod2, Super in Mod4.
    EXPECT_EQ(layout.option_mask, unsigned(Mod1Mask));
    EXPECT_EQ(layout.num_lock_mask, unsigned(Mod2Mask));
    EXPECT_EQ(layout.command_mask, unsigned(Mod4Mask));

    const struct {
        unsigned mask;
        std::uint64_t flags;
    } cases[] = {
        {0, 0},
        {ControlMask | Mod1Mask, kFlagControl | kFlagOption},
        {ShiftMask | Mod4Mask, kFlagShift | kFlagCommand},
        {LockMask | Mod2Mask | ControlMask, kFlagCapsLock | kFlagNumericPad | kFlagControl},
        {Mod3Mask | Mod5Mask | Button1Mask | Button3Mask, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(flags_of_mask(c.mask, layout), c.flags) << c.mask;
}

TEST(X11EventSourceSession, WaylandSessionsAreRefused) {
    auto source = make_x11_event_source({.wayland_session = [] { return true; }});
    auto opened = source->open();
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), kWaylandRefusal);
}

// The server goes away under an open stream: the stream ends, the pointer query answers none, and
// the process lives on (neither GDK's nor Xlib's I/O error handler may run for this connection).
// With the server back, a new stream works again.
TEST_F(X11Listener, ALostConnectionEndsTheStreamAndTheProcessGoesOn) {
    auto source = make_x11_event_source(
        {.display = server.display(), .wayland_session = [] { return false; }});
    auto opened = source->open();
    ASSERT_TRUE(opened.ok()) << opened.error();
    EventStream& stream = *opened.value();
    ASSERT_TRUE(stream.listen().ok());

    server.stop();
    EXPECT_EQ(next_within(stream, 10s).type, InputEvent::Type::ended);
    EXPECT_EQ(stream.pointer(), std::nullopt);
    EXPECT_EQ(stream.next().type, InputEvent::Type::ended);

    auto refused = source->open();
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find(server.display()), std::string::npos) << refused.error();

    ASSERT_TRUE(server.start()) << server.log();
    auto again = source->open();
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_TRUE(again.value()->listen().ok());
    EXPECT_TRUE(again.value()->pointer().has_value());
}

// The whole listener on a server that dies and comes back: the tap is rebuilt, with the failure
// line once while the server is away.
TEST_F(X11Listener, TheListenerRebuildsAfterTheServerCameBack) {
    auto source = make_x11_event_source(
        {.display = server.display(), .wayland_session = [] { return false; }});
    testing::TapLog log;
    std::stop_source stop;
    std::thread tap([&] {
        auto dispatcher =
            std::make_shared<gesture::StrokeDispatcher>([](const gesture::StrokeEvent&) {});
        gesture::event_tap_loop(*source, dispatcher, platform::system_clock(), log.services(),
                                stop.get_token());
    });

    {
        KeyboardHands hands(server.display());
        ASSERT_TRUE(hands.start_stroke(log));
    }
    ASSERT_TRUE(log.wait_for("stroke discarded, too short (len=0px, need 26px)", 1));
    server.stop();
    EXPECT_TRUE(log.wait_for("CGEventTap FAILED (no accessibility?); retrying until granted", 1));
    EXPECT_FALSE(gesture::LISTENING.load());
    ASSERT_TRUE(server.start()) << server.log();
    EXPECT_TRUE(log.wait_for("CGEventTap created OK", 2, 15s));
    for (int i = 0; i < 500 && !gesture::LISTENING.load(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(gesture::LISTENING.load());

    stop.request_stop();
    tap.join();
    const std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string>{
                  "gesture::start called", "CGEventTap created OK", "stroke start (modifiers held)",
                  "stroke discarded, too short (len=0px, need 26px)",
                  "CGEventTap runloop ended; rebuilding",
                  "CGEventTap FAILED (no accessibility?); retrying until granted",
                  "CGEventTap created OK"}));
    EXPECT_EQ(log.errors(), std::vector<std::string>{
                                "GyroLune: 无法创建全局事件监听（X 服务器缺少 XInput 2？）"});
}

// Control+Alt held with XTest and a circle traced with XTest motion: the listener logs the stroke
// and the worker receives Begin, the moves and an End with "circle" at the circle's centre.
TEST_F(X11Listener, ACircleDrawnWithControlAltIsRecognised) {
    auto source = make_x11_event_source(options());
    testing::TapLog log;
    std::mutex mu;
    std::vector<gesture::StrokeEvent> events;
    std::stop_source stop;
    std::thread tap([&] {
        auto dispatcher =
            std::make_shared<gesture::StrokeDispatcher>([&](const gesture::StrokeEvent& e) {
                std::lock_guard lock(mu);
                events.push_back(e);
            });
        gesture::event_tap_loop(*source, dispatcher, platform::system_clock(), log.services(),
                                stop.get_token());
    });
    ASSERT_TRUE(log.wait_for("CGEventTap created OK", 1));

    KeyboardHands hands(server.display());
    Display* x = hands.display();
    const double cx = 500, cy = 400, r = 120;
    XTestFakeMotionEvent(x, -1, int(cx + r), int(cy), 0);
    XSync(x, False);
    ASSERT_TRUE(hands.start_stroke(log));
    for (int i = 1; i <= 64; ++i) {
        const double a = 2 * std::numbers::pi * i / 64;
        XTestFakeMotionEvent(x, -1, int(std::lround(cx + r * std::cos(a))),
                             int(std::lround(cy + r * std::sin(a))), 0);
        XSync(x, False);
        std::this_thread::sleep_for(4ms);
    }
    hands.release_all();
    ASSERT_TRUE(log.wait_for_prefix("stroke end pts="));
    stop.request_stop();
    tap.join();

    const std::string end_line = log.first_with_prefix("stroke end pts=");
    EXPECT_TRUE(end_line.ends_with(" -> circle")) << end_line;
    std::lock_guard lock(mu);
    ASSERT_GE(events.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<gesture::StrokeEvent::Begin>(events.front().step));
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_TRUE(std::holds_alternative<gesture::StrokeEvent::Move>(events[i].step));
    }
    const auto* end = std::get_if<gesture::StrokeEvent::End>(&events.back().step);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->gesture, std::optional<std::string>("circle"));
    EXPECT_NEAR(end->centroid.x, cx, 8);
    EXPECT_NEAR(end->centroid.y, cy, 8);
}

}  // namespace
}  // namespace gyrolune::platform::linux_host
