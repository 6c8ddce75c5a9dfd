// Key combinations: the focus goes back first, then the worker waits (in virtual time) for the
// target to be in front and for the user's modifiers to come up before it posts the keys.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "actions/key_combo.h"
#include "runner/run_action.h"
#include "support/surfaces_app.h"
#include "surfaces/surfaces.h"

namespace gyrolune::runner {
namespace {

using namespace std::chrono_literals;
using platform::Clock;
using testing::SurfacesApp;

constexpr std::string_view kTerminal = "org.gnome.Terminal.desktop";

custom_action::KeyCombo combo(std::string_view text) {
    return *custom_action::KeyCombo::parse(text);
}

// The dial open over the terminal, which is running.
void dial_over_terminal(SurfacesApp& t) {
    t.system.front_fake.front = std::string(kTerminal);
    t.system.front_fake.running = {std::string(kTerminal)};
    ASSERT_TRUE(surfaces::show_named_surface(t.handle, t.services, "dial").ok());
    t.system.front_fake.front = std::string(testing::kOwnId);  // the dial has the focus
}

// Lets go of every modifier after `looks` looks at the keyboard.
void hold_modifiers_for(SurfacesApp& t, int looks) {
    t.system.keys_fake.held.command = true;
    t.system.keys_fake.on_look = [remaining = looks](platform::fake::FakeKeys& keys) mutable {
        if (remaining-- <= 0) keys.held = {};
    };
}

// Runs the worker and answers how much virtual time it took.
Clock::Duration run_worker(SurfacesApp& t) {
    const auto before = t.platform.clock().now();
    EXPECT_EQ(t.platform.fake_executor().run_pending(), 1);
    return t.platform.clock().now() - before;
}

TEST(RunKeys, OverTheDialTheTargetComesFrontThenThe40MsThenTheModifiersComeUp) {
    SurfacesApp t;
    dial_over_terminal(t);
    hold_modifiers_for(t, 3);

    Outcome outcome = run_action(t.handle, t.services, "keys:command+c");
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.value(), "keys command+c");
    EXPECT_FALSE(t.window("main").visible) << "the overlay is hidden before the keys go";
    EXPECT_EQ(t.activations(), (std::vector<std::string>{std::string(kTerminal)}));
    EXPECT_TRUE(t.system.keys_fake.posted.empty()) << "the command answers before the worker runs";

    const auto took = run_worker(t);
    EXPECT_EQ(t.platform.fake_clock().sleeps(),
              (std::vector<Clock::Duration>{40ms, 15ms, 15ms, 15ms}));
    EXPECT_EQ(took, 85ms);
    EXPECT_EQ(t.system.keys_fake.posted,
              (std::vector<custom_action::KeyCombo>{combo("command+c")}));
    EXPECT_NE(t.log().find("keys sent: command+c\n"), std::string::npos);
}

TEST(RunKeys, ATargetThatDoesNotComeFrontIsGivenUpAfter700MsWithALogLine) {
    SurfacesApp t;
    dial_over_terminal(t);
    // The activation is accepted, but some other window keeps the front.
    t.system.front_fake.on_look = [](platform::fake::FakeFrontApp& f) {
        f.front = "org.example.Other.desktop";
    };

    ASSERT_TRUE(run_action(t.handle, t.services, "keys:shift+command+4").ok());
    const auto took = run_worker(t);
    EXPECT_GE(took, 700ms);
    EXPECT_LT(took, 700ms + 40ms);
    EXPECT_EQ(t.system.keys_fake.posted,
              (std::vector<custom_action::KeyCombo>{combo("shift+command+4")}));
    EXPECT_NE(t.log().find("keys: org.gnome.Terminal.desktop did not come to the front in time\n"
                           "keys sent: shift+command+4\n"),
              std::string::npos);
}

TEST(RunKeys, FromAGestureThereIsNoTargetOnlyTheModifierWaitWhichEndsAfterOneSecond) {
    SurfacesApp t;
    t.system.front_fake.front = std::string(kTerminal);
    t.system.keys_fake.held.control = true;  // never let go

    ASSERT_TRUE(run_action(t.handle, t.services, "keys:command+c").ok());
    EXPECT_TRUE(t.activations().empty());
    EXPECT_TRUE(t.host().calls().empty()) << "the dial was not showing: no window is touched";
    const auto took = run_worker(t);
    EXPECT_GE(took, 1000ms);
    EXPECT_LT(took, 1000ms + 15ms + 1ms);
    for (auto d : t.platform.fake_clock().sleeps()) EXPECT_EQ(d, 15ms);
    EXPECT_EQ(t.system.keys_fake.posted.size(), 1u);

    // No modifiers held: the keys go out at once.
    SurfacesApp idle;
    ASSERT_TRUE(run_action(idle.handle, idle.services, "keys:command+c").ok());
    EXPECT_EQ(run_worker(idle), 0ms);
    EXPECT_EQ(idle.system.keys_fake.posted.size(), 1u);
}

using Notices = std::vector<std::pair<std::string, std::string>>;

// Keys that fail once the dial has answered (the desktop refused its consent, the wait for it ran
// out, the portal went away) are told as a lock that failed late is: a desktop notification, else
// the overlay in the launch notice's place. The same for a brightness key left to a worker.
TEST(RunKeys, AFailureAfterTheDialAnsweredIsToldWhereTheUserLooks) {
    constexpr std::string_view kRefused = "桌面没有允许模拟按键（远程桌面门户被拒绝）";
    SurfacesApp t;
    dial_over_terminal(t);
    t.system.keys_fake.post_error = std::string(kRefused);
    auto reply = t.call("run_action", R"({"action":"keys:control+option+f13"})");
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.value(), "\"keys control+option+f13\"");
    t.platform.settle();
    EXPECT_NE(t.log().find(std::string("keys FAILED: ") + std::string(kRefused) + "\n"),
              std::string::npos);
    EXPECT_EQ(t.session.notices(),
              (Notices{{"快捷键 Ctrl+Alt+F13 没有送出", std::string(kRefused)}}));
    EXPECT_FALSE(t.window("main").visible) << "told by the desktop, not the overlay";

    // No notification service: the overlay tells it.
    SurfacesApp quiet;
    quiet.session.notify_error = "notification: The name is not activatable";
    quiet.system.keys_fake.post_error = "远程桌面门户断开了，按键没有送出；下次按键会重新连接";
    ASSERT_TRUE(run_action(quiet.handle, quiet.services, "keys:shift+command+4").ok());
    quiet.platform.settle();
    EXPECT_EQ(
        quiet.host().events_to("main").back(),
        (platform::RecordedEvent{"main", "overlay-notice",
                                 R"({"title":"快捷键 Shift+Super+4 没有送出","line":)"
                                 R"("远程桌面门户断开了，按键没有送出；下次按键会重新连接"})"}));

    // A brightness key answers at once; its late failure is told the same way, and one that
    // fails at once only by the dial's toast.
    SurfacesApp bright;
    bright.system.keys_fake.brightness_late_error =
        "桌面还没有允许模拟按键：请在桌面弹出的确认对话框里允许，再试一次";
    EXPECT_EQ(execute_action(bright.handle, bright.services, "sys.brightness.up").value(),
              "brightness");
    bright.platform.settle();
    EXPECT_EQ(bright.session.notices(),
              (Notices{{"调不了亮度",
                        "桌面还没有允许模拟按键：请在桌面弹出的确认对话框里允许，再试一次"}}));
    SurfacesApp broken;
    broken.system.keys_fake.brightness_error = "建不了亮度键事件";
    EXPECT_FALSE(execute_action(broken.handle, broken.services, "sys.brightness.up").ok());
    broken.platform.settle();
    EXPECT_TRUE(broken.session.notices().empty());
}

TEST(RunKeys, WithoutPostAccessEveryCombinationFailsAndNothingIsTouched) {
    // Each session gives its own reason: a Wayland user is told what the compositor lacks, never
    // about an X extension.
    const struct {
        bool wayland;
        std::string_view refusal;
    } sessions[] = {
        {false,
         "发送不了快捷键：这个桌面不让应用模拟按键（X11 会话要有 XTEST 扩展，Wayland "
         "会话要有虚拟键盘协议或远程桌面门户）"},
        {true,
         "发送不了快捷键：这个 Wayland 桌面不让应用模拟按键（它既没有虚拟键盘协议，也没有远程桌面"
         "门户）"},
    };
    for (const auto& session : sessions) {
        for (std::string id :
             {"keys:command+c", "keys:control+command+q", "keys:shift+command+4"}) {
            SCOPED_TRACE(id + (session.wayland ? " wayland" : " x11"));
            SurfacesApp t;
            dial_over_terminal(t);
            t.session.post_access = false;
            t.session.wayland = session.wayland;
            t.host().clear_records();

            Outcome outcome = run_action(t.handle, t.services, id);
            ASSERT_FALSE(outcome.ok());
            EXPECT_EQ(outcome.error(), session.refusal);
            EXPECT_EQ(t.platform.fake_executor().pending(), 0u);
            t.platform.settle();
            EXPECT_TRUE(t.system.keys_fake.posted.empty());
            EXPECT_TRUE(t.window("main").visible);
            EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayDial);
            EXPECT_TRUE(t.activations().empty());
            EXPECT_TRUE(t.host().calls().empty());
        }
    }
}

TEST(RunKeys, TheWorkerTouchesNoWindow) {
    SurfacesApp t;
    dial_over_terminal(t);
    ASSERT_TRUE(run_action(t.handle, t.services, "keys:command+v").ok());
    t.host().clear_records();
    t.platform.settle();
    EXPECT_TRUE(t.host().calls().empty());
    EXPECT_EQ(t.host().off_main_calls(), 0);
}

}  // namespace
}  // namespace gyrolune::runner
