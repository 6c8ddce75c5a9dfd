// A stroke drawn with the gesture modifier on the tutorial's practice pad is the pad's: the pad
// judges it, and the stroke listener neither draws it nor runs its action. The page says where
// the pointer is through tutorial_pad; hiding or closing the tutorial window lets go.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gesture/stroke_dispatch_events.h"
#include "gesture/stroke_dispatch_payload.h"
#include "shell/menus.h"
#include "support/shell_app.h"

namespace gyrolune::gesture {
namespace {

const std::string kPadLine = "stroke on the tutorial's practice pad; left to the pad";

// The shell on the fake platform, with a circle bound to the home folder, and a stroke handler
// whose ink surface and action runner only record.
struct PadRig {
    PadRig() {
        auto s = shell.state.settings.lock();
        s->gestureEnabled = true;
        s->gestureBindings = {{"circle", "folder.home"}};
    }

    Result<std::string> pad(bool over) {
        return shell.call("tutorial_pad",
                          over ? R"({"pointerOver":true})" : R"({"pointerOver":false})",
                          platform::kTutorialWindow);
    }

    StrokeServices services() {
        StrokeServices s;
        s.ink.show_ink_overlay = [this](app::AppHandle&, std::vector<InkPoint>, StrokeId) {
            ++inks;
        };
        s.ink.start_watchdog = [this](app::AppHandle&, StrokeId) { ++watchdogs; };
        s.run_action = [this](app::AppHandle&, const std::string& action) -> Result<std::string> {
            ran.push_back(action);
            return std::string("ok");
        };
        s.log = [this](std::string_view line) { log.emplace_back(line); };
        s.print_error = [](std::string_view) {};
        return s;
    }
    void handle(StrokeEvent e) { handle_stroke_event(shell.handle, services(), progress, e); }
    void begin() { handle(StrokeEvent{StrokeEvent::Begin{{{10, 10}}}}); }
    void move() { handle(StrokeEvent{StrokeEvent::Move{{12, 14}}}); }
    void end() {
        handle(StrokeEvent{StrokeEvent::End{"circle", {40, 50}}});
        shell.host().drain();
    }
    std::vector<std::string> strokes_seen() {
        std::vector<std::string> out;
        for (const platform::RecordedEvent& e : shell.host().events_to("main"))
            if (e.event == "gesture-stroke") out.push_back(e.payload);
        return out;
    }
    // What the listener did with the stroke: nothing at all (the pad's), or all of it.
    void expect_pads() {
        EXPECT_EQ(inks, 0);
        EXPECT_EQ(strokes_seen(), std::vector<std::string>{}) << "no ink, no badge";
        EXPECT_EQ(watchdogs, 0);
        EXPECT_EQ(ran, std::vector<std::string>{});
        EXPECT_EQ(log, std::vector<std::string>{kPadLine});
        EXPECT_EQ(shell.state.summon_anchor.get(), std::nullopt);
    }
    void expect_listeners() {
        EXPECT_EQ(inks, 1);
        EXPECT_EQ(strokes_seen(), (std::vector<std::string>{
                                      StrokePayload::move({12, 14}).serialize(),
                                      StrokePayload::end("circle", "个人文件夹").serialize()}));
        EXPECT_EQ(watchdogs, 1);
        EXPECT_EQ(ran, std::vector<std::string>{"folder.home"});
        EXPECT_EQ(log,
                  (std::vector<std::string>{"dispatching action: folder.home", "action done: ok"}));
    }

    testing::ShellApp shell;
    StrokeProgress progress;
    int inks = 0;
    int watchdogs = 0;
    std::vector<std::string> ran;
    std::vector<std::string> log;
};

TEST(TutorialPad, AStrokeWithThePointerOnThePadIsThePadsAlone) {
    struct Case {
        const char* name;
        std::function<void(PadRig&)> before;
        bool pads;
    };
    const Case cases[] = {
        {"never on the pad", [](PadRig&) {}, false},
        {"on the pad", [](PadRig& r) { EXPECT_EQ(r.pad(true).value(), "null"); }, true},
        {"on the pad and off again",
         [](PadRig& r) {
             EXPECT_EQ(r.pad(true).value(), "null");
             EXPECT_EQ(r.pad(false).value(), "null");
         },
         false},
        {"on the pad, then the tutorial hid",
         [](PadRig& r) {
             EXPECT_TRUE(r.pad(true).ok());
             EXPECT_TRUE(r.shell.call("hide_surface", "{}", platform::kTutorialWindow).ok());
         },
         false},
        {"on the pad, then the tutorial's close button",
         [](PadRig& r) {
             EXPECT_TRUE(r.pad(true).ok());
             shell::on_window_close(r.shell.handle, "tutorial");
         },
         false},
        {"on the pad, then the settings window hid",
         [](PadRig& r) {
             EXPECT_TRUE(r.pad(true).ok());
             EXPECT_TRUE(r.shell.call("hide_surface", "{}", platform::kSettingsWindow).ok());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadRig rig;
        c.before(rig);
        rig.shell.host().clear_records();
        rig.begin();
        rig.move();
        rig.end();
        if (c.pads)
            rig.expect_pads();
        else
            rig.expect_listeners();
    }
}

// Where the stroke was announced decides, for the whole stroke: an ink on screen always gets its
// end, and a pad stroke stays the pad's when the pointer leaves the pad while drawing.
TEST(TutorialPad, TheAnnouncementDecidesForTheWholeStroke) {
    {
        SCOPED_TRACE("onto the pad while drawing");
        PadRig rig;
        rig.begin();
        EXPECT_TRUE(rig.pad(true).ok());
        rig.shell.host().clear_records();
        rig.move();
        rig.end();
        rig.expect_listeners();
    }
    {
        SCOPED_TRACE("off the pad while drawing, then a stroke elsewhere");
        PadRig rig;
        EXPECT_TRUE(rig.pad(true).ok());
        rig.shell.host().clear_records();
        rig.begin();
        EXPECT_TRUE(rig.pad(false).ok());
        rig.move();
        rig.end();
        rig.expect_pads();
        rig.log.clear();
        rig.shell.host().clear_records();
        rig.begin();
        rig.move();
        rig.end();
        rig.expect_listeners();
    }
    PadRig rig;
    EXPECT_EQ(rig.shell.call("tutorial_pad", R"({"pointerOver":1})", platform::kTutorialWindow)
                  .error()
                  .rfind("invalid args", 0),
              0u);
}

}  // namespace
}  // namespace gyrolune::gesture
