#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/events.h"
#include "app/handle.h"
#include "app/state.h"
#include "gesture/stroke_dispatch.h"
#include "gesture/stroke_dispatch_events.h"
#include "gesture/stroke_dispatch_payload.h"
#include "platform/fake/fake_application.h"
#include "platform/manifest.h"

namespace gyrolune::gesture {
namespace {

using platform::RecordedEvent;

std::string move_payload(double x, double y) {
    return StrokePayload::move({x, y}).serialize();
}

// The application on the fake platform with recording ink surface and action runner.
struct DispatchRig {
    DispatchRig() { set_gestures(true); }

    void set_gestures(bool on, settings::GestureBindings bindings = {}) {
        auto s = state.settings.lock();
        s->gestureEnabled = on;
        s->gestureBindings = std::move(bindings);
    }
    void set_enabled(bool on) { state.settings.lock()->gestureEnabled = on; }

    StrokeServices services() {
        StrokeServices s;
        s.ink.show_ink_overlay = [this](app::AppHandle& a, std::vector<InkPoint> ink, StrokeId id) {
            std::lock_guard lock(mu);
            shown.emplace_back(ink, id);
            app::emit_gesture_stroke(a.host(),
                                     StrokePayload::begin(std::move(ink), {0, 0}).serialize());
        };
        s.ink.start_watchdog = [this](app::AppHandle&, StrokeId id) {
            std::lock_guard lock(mu);
            watchdogs.push_back(id);
        };
        s.run_action = [this](app::AppHandle& a, const std::string& action) {
            std::lock_guard lock(mu);
            ran.push_back(action);
            anchors_seen.push_back(a.state.summon_anchor.get());
            return outcome;
        };
        s.log = [this](std::string_view line) {
            std::lock_guard lock(mu);
            log.emplace_back(line);
        };
        s.print_error = [this](std::string_view line) {
            std::lock_guard lock(mu);
            errors.emplace_back(line);
        };
        s.name_app = [](std::string_view path) -> std::optional<std::string> {
            if (path == "/apps/org.example.Recorder.desktop") return "录音机";
            return std::nullopt;
        };
        return s;
    }

    void handle(StrokeEvent e) { handle_stroke_event(app, services(), progress, e); }
    void begin(std::vector<InkPoint> ink = {{10, 10}}) {
        handle(StrokeEvent{StrokeEvent::Begin{std::move(ink)}});
    }
    void end(std::optional<std::string> gesture, InkPoint centroid = {40, 50}) {
        handle(StrokeEvent{StrokeEvent::End{std::move(gesture), centroid}});
    }

    platform::FakeHost& host() { return platform.fake_host(); }
    // The payloads of "gesture-stroke" as the main window received them.
    std::vector<std::string> strokes_seen() {
        std::vector<std::string> out;
        for (const RecordedEvent& e : host().events_to("main")) {
            if (e.event == "gesture-stroke") out.push_back(e.payload);
        }
        return out;
    }
    std::optional<app::LogicalPoint> anchor() { return state.summon_anchor.get(); }

    platform::Manifest manifest;
    app::AppState state;
    platform::FakeApplication platform{manifest};
    app::AppHandle app{platform, manifest, state, actions::AppForm::desktop_entry};
    StrokeProgress progress;

    std::mutex mu;
    std::vector<std::pair<std::vector<InkPoint>, StrokeId>> shown;
    std::vector<StrokeId> watchdogs;
    std::vector<std::string> ran;
    std::vector<std::optional<app::LogicalPoint>> anchors_seen;  // by each action as it ran
    std::vector<std::string> log;
    std::vector<std::string> errors;
    Result<std::string> outcome = std::string("ok");
};

TEST(StrokePayloadWriter, CompactKeysInOrderWithFloatingCoordinates) {
    EXPECT_EQ(
        StrokePayload::begin({{0, 0}, {1.5, -2}}, {1920, 0}).serialize(),
        R"({"phase":"begin","points":[[0.0,0.0],[1.5,-2.0]],"origin":[1920.0,0.0],"gesture":null,"label":null})");
    EXPECT_EQ(
        move_payload(12.25, 3e-7),
        R"({"phase":"move","points":[[12.25,3e-7]],"origin":[0.0,0.0],"gesture":null,"label":null})");
    EXPECT_EQ(
        StrokePayload::end("circle", "个人文件夹").serialize(),
        R"({"phase":"end","points":[],"origin":[0.0,0.0],"gesture":"circle","label":"个人文件夹"})");
    EXPECT_EQ(StrokePayload::end(std::nullopt, std::nullopt).serialize(),
              R"({"phase":"end","points":[],"origin":[0.0,0.0],"gesture":null,"label":null})");
    EXPECT_EQ(
        StrokePayload::failed("z", "个人文件夹", "打不开：/root").serialize(),
        R"({"phase":"failed","points":[],"origin":[0.0,0.0],"gesture":"z","label":"个人文件夹","error":"打不开：/root"})");
}

// With gestures off the page still gets the moves (it ignores them outside its ink mode), and
// nothing else happens: no overlay, no end, no watchdog, no action, no log line.
TEST(StrokeDispatch, GesturesOffSendsMovesAndNothingElse) {
    DispatchRig rig;
    rig.set_gestures(false, {{"circle", "folder.home"}});
    rig.begin({{1, 2}, {3, 4}});
    rig.handle(StrokeEvent{StrokeEvent::Move{{12.5, 30}}});
    rig.end("circle");
    rig.host().drain();

    EXPECT_EQ(rig.strokes_seen(), std::vector<std::string>{move_payload(12.5, 30)});
    EXPECT_EQ(rig.host().events().size(), 3u);  // the move, to each of the three windows
    EXPECT_TRUE(rig.shown.empty());
    EXPECT_TRUE(rig.watchdogs.empty());
    EXPECT_TRUE(rig.ran.empty());
    EXPECT_TRUE(rig.log.empty());
    EXPECT_EQ(rig.anchor(), std::nullopt);
}

TEST(StrokeDispatch, EndOutcomes) {
    struct Case {
        const char* name;
        std::optional<std::string> gesture;
        settings::GestureBindings bindings;
        Result<std::string> outcome;
        std::string payload;
        std::vector<std::string> log;
        std::vector<std::string> errors;
        std::vector<std::string> ran;
        std::optional<app::LogicalPoint> anchor_before_action;
        std::optional<app::LogicalPoint> anchor_after_action;
        std::vector<std::string> sent_after_action = {};  // to the page, once the action ran
    };
    const app::LogicalPoint c{40, 50};
    const std::string unbound = "stroke recognized but unbound; nothing to run";
    const Case cases[] = {
        {"not recognised",
         std::nullopt,
         {{"circle", "folder.home"}},
         std::string("ok"),
         StrokePayload::end(std::nullopt, std::nullopt).serialize(),
         {},
         {},
         {},
         std::nullopt,
         std::nullopt},
        {"recognised, no binding",
         "circle",
         {{"v", "folder.home"}},
         std::string("ok"),
         StrokePayload::end("circle", std::nullopt).serialize(),
         {unbound},
         {},
         {},
         std::nullopt,
         std::nullopt},
        {"recognised, empty binding",
         "circle",
         {{"circle", ""}},
         std::string("ok"),
         StrokePayload::end("circle", std::nullopt).serialize(),
         {unbound},
         {},
         {},
         std::nullopt,
         std::nullopt},
        {"bound to a folder",
         "circle",
         {{"circle", "folder.home"}},
         std::string("ok"),
         StrokePayload::end("circle", "个人文件夹").serialize(),
         {"dispatching action: folder.home", "action done: ok"},
         {},
         {"folder.home"},
         c,
         std::nullopt},
        {"bound to the dial",
         "v",
         {{"v", "dial.open"}},
         std::string("dial"),
         StrokePayload::end("v", "打开转盘").serialize(),
         {"dispatching action: dial.open", "action done: dial"},
         {},
         {"dial.open"},
         c,
         c},
        {"bound to an application: the badge shows its entry's name",
         "circle",
         {{"circle", "app:/apps/org.example.Recorder.desktop"}},
         std::string("ok"),
         StrokePayload::end("circle", "录音机").serialize(),
         {"dispatching action: app:/apps/org.example.Recorder.desktop", "action done: ok"},
         {},
         {"app:/apps/org.example.Recorder.desktop"},
         c,
         std::nullopt},
        {"bound, the action fails",
         "circle",
         {{"circle", "app.notes"}},
         fail("这台电脑上没有「备忘录」"),
         StrokePayload::end("circle", "备忘录").serialize(),
         {"dispatching action: app.notes", "action FAILED: 这台电脑上没有「备忘录」"},
         {"GyroLune: 手势动作失败：这台电脑上没有「备忘录」"},
         {"app.notes"},
         c,
         std::nullopt,
         {StrokePayload::failed("circle", "备忘录", "这台电脑上没有「备忘录」").serialize()}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DispatchRig rig;
        rig.set_gestures(true, k.bindings);
        rig.outcome = k.outcome;
        rig.begin();
        rig.host().drain();
        rig.host().clear_records();

        rig.end(k.gesture);
        EXPECT_EQ(rig.strokes_seen(), std::vector<std::string>{k.payload});
        EXPECT_EQ(rig.watchdogs, std::vector<StrokeId>{1});
        EXPECT_EQ(rig.anchor(), k.anchor_before_action);
        EXPECT_TRUE(rig.ran.empty());  // the action runs on the main thread, later

        rig.host().clear_records();
        rig.host().drain();
        EXPECT_EQ(rig.strokes_seen(), k.sent_after_action);
        EXPECT_EQ(rig.ran, k.ran);
        if (!k.ran.empty()) {  // the anchor was in place when the action ran
            EXPECT_EQ(rig.anchors_seen, std::vector<std::optional<app::LogicalPoint>>{c});
        }
        EXPECT_EQ(rig.log, k.log);
        EXPECT_EQ(rig.errors, k.errors);
        EXPECT_EQ(rig.anchor(), k.anchor_after_action);
    }
}

TEST(StrokeDispatch, EachAnnouncedStrokeHasItsOwnIdForTheInkAndTheWatchdog) {
    DispatchRig rig;
    rig.begin({{1, 1}, {2, 2}});
    rig.end(std::nullopt);
    rig.begin({{5, 5}});
    rig.end(std::nullopt);
    rig.host().drain();

    using Shown = std::pair<std::vector<InkPoint>, StrokeId>;
    EXPECT_EQ(rig.shown, (std::vector<Shown>{{{{1, 1}, {2, 2}}, 1}, {{{5, 5}}, 2}}));
    EXPECT_EQ(rig.watchdogs, (std::vector<StrokeId>{1, 2}));
}

// Gestures switched off while a stroke's ink is on screen: the page still hears the end (nothing
// recognised) and the watchdog is armed, but nothing runs. Switched on while drawing: the stroke
// had no ink, but its end counts in full.
TEST(StrokeDispatch, SwitchingGesturesDuringAStroke) {
    DispatchRig off;
    off.set_gestures(true, {{"circle", "folder.home"}});
    off.begin();
    off.host().drain();
    off.set_enabled(false);
    off.end("circle");
    off.host().drain();
    EXPECT_EQ(off.shown.size(), 1u);
    EXPECT_EQ(off.strokes_seen(), (std::vector<std::string>{
                                      StrokePayload::begin({{10, 10}}, {0, 0}).serialize(),
                                      StrokePayload::end(std::nullopt, std::nullopt).serialize()}));
    EXPECT_EQ(off.watchdogs, std::vector<StrokeId>{1});
    EXPECT_TRUE(off.ran.empty());
    EXPECT_TRUE(off.log.empty());
    EXPECT_EQ(off.anchor(), std::nullopt);

    DispatchRig on;
    on.set_gestures(false, {{"circle", "folder.home"}});
    on.begin();
    on.set_enabled(true);
    on.end("circle");
    on.host().drain();
    EXPECT_TRUE(on.shown.empty());
    EXPECT_EQ(on.strokes_seen(),
              std::vector<std::string>{StrokePayload::end("circle", "个人文件夹").serialize()});
    EXPECT_EQ(on.ran, std::vector<std::string>{"folder.home"});
}

// Two bound strokes end before the main thread runs either action: the first action must not
// clear the anchor the second stroke set.
TEST(StrokeDispatch, AnOlderActionLeavesTheAnchorOfANewerStroke) {
    DispatchRig rig;
    rig.set_gestures(true, {{"circle", "folder.home"}, {"v", "folder.documents"}});
    rig.begin();
    rig.end("circle", {1, 1});
    rig.begin();
    rig.end("v", {2, 2});
    rig.host().drain();
    using Anchor = std::optional<app::LogicalPoint>;
    EXPECT_EQ(rig.ran, (std::vector<std::string>{"folder.home", "folder.documents"}));
    EXPECT_EQ(rig.anchors_seen,
              (std::vector<Anchor>{app::LogicalPoint{2, 2}, app::LogicalPoint{2, 2}}));
    EXPECT_EQ(rig.anchor(), std::nullopt);
}

// Through the worker thread: the page sees begin, the moves and the end in this order, although
// the begin is sent later, from the main thread.
TEST(StrokeDispatch, ThePageSeesBeginMovesEndInOrder) {
    DispatchRig rig;
    rig.set_gestures(true, {{"circle", "folder.home"}});
    {
        StrokeDispatcher dispatcher(make_stroke_handler(rig.app, rig.services()));
        dispatcher.send(StrokeEvent{StrokeEvent::Begin{{{0, 0}}}});
        for (int i = 1; i <= 50; ++i)
            dispatcher.send(StrokeEvent{StrokeEvent::Move{{double(i), 0}}});
        dispatcher.send(StrokeEvent{StrokeEvent::End{"circle", {25, 0}}});
    }  // the worker has handled every event once the dispatcher is gone
    rig.host().drain();

    std::vector<std::string> expected{StrokePayload::begin({{0, 0}}, {0, 0}).serialize()};
    for (int i = 1; i <= 50; ++i) expected.push_back(move_payload(i, 0));
    expected.push_back(StrokePayload::end("circle", "个人文件夹").serialize());
    EXPECT_EQ(rig.strokes_seen(), expected);
    EXPECT_EQ(rig.ran, std::vector<std::string>{"folder.home"});
    EXPECT_EQ(rig.host().off_main_calls(), 0);
}

TEST(StrokeWorker, AHandlerThatThrowsStopsTheWorkerAndLaterSendsFail) {
    std::vector<int> handled;
    StrokeChannel channel;
    for (int i = 0; i < 3; ++i) channel.send(StrokeEvent{StrokeEvent::Move{{double(i), 0}}});
    channel.close_sender();
    stroke_worker(channel, [&](const StrokeEvent& e) {
        const int x = static_cast<int>(std::get<StrokeEvent::Move>(e.step).point.x);
        if (x == 1) throw std::runtime_error("broken");
        handled.push_back(x);
    });
    EXPECT_EQ(handled, std::vector<int>{0});
    EXPECT_FALSE(channel.send(StrokeEvent{StrokeEvent::Move{}}));
}

TEST(StrokeDispatchDeathTest, TheHandlerStopsWhenAServiceIsMissing) {
    const std::vector<std::pair<std::function<void(StrokeServices&)>, std::string>> cases = {
        {[](StrokeServices& s) { s.ink.show_ink_overlay = nullptr; }, "no ink overlay"},
        {[](StrokeServices& s) { s.ink.start_watchdog = nullptr; }, "no ink watchdog"},
        {[](StrokeServices& s) { s.run_action = nullptr; }, "no action runner"},
    };
    for (const auto& [drop, message] : cases) {
        DispatchRig rig;
        StrokeServices services = rig.services();
        drop(services);
        EXPECT_DEATH((void)make_stroke_handler(rig.app, services), message);
    }
}

}  // namespace
}  // namespace gyrolune::gesture
