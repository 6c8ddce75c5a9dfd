// The summon shortcut let go while the settings window records one, and taken back on every end
// of the recording, through the commands as the page calls them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/fake/fake_global_shortcut.h"
#include "shell/menus.h"
#include "shell/summon_shortcut.h"
#include "shortcut/parse_shortcut.h"
#include "support/log_env.h"
#include "support/shell_app.h"

namespace gyrolune::settings_store {
namespace {

struct PauseShell {
    PauseShell() {
        summon = shortcut::parse_shortcut(shell.state.settings.get().shortcut).value();
        EXPECT_TRUE(grabs().register_shortcut(summon).ok());
        shell.state.shortcut_registration.set(true);
    }
    platform::FakeGlobalShortcut& grabs() { return shell.platform.fake_shortcut(); }
    Result<std::string> pause(bool paused) {
        return shell.call("pause_shortcut", paused ? R"({"paused":true})" : R"({"paused":false})",
                          platform::kSettingsWindow);
    }
    bool grabbed() { return grabs().is_registered(summon); }
    std::string log() const { return testing::TempHome::read(home.log_file()); }

    testing::TempHome home;
    testing::ShellApp shell;
    platform::Accelerator summon;
};

TEST(ShortcutPause, TheGrabIsLetGoWhileRecordingAndComesBackOnEveryEnd) {
    const std::vector<std::pair<const char*, std::function<void(PauseShell&)>>> ends = {
        {"the page's end", [](PauseShell& p) { EXPECT_EQ(p.pause(false).value(), "null"); }},
        {"the window hiding",
         [](PauseShell& p) {
             EXPECT_TRUE(p.shell.call("hide_surface", "{}", platform::kSettingsWindow).ok());
         }},
        {"the window closing",
         [](PauseShell& p) { shell::on_window_close(p.shell.handle, "settings"); }},
        {"a settings update",
         [](PauseShell& p) {
             EXPECT_TRUE(p.shell.call("update_settings", R"({"patch":{"deadZone":30}})").ok());
         }},
    };
    for (const auto& [why, end] : ends) {
        SCOPED_TRACE(why);
        PauseShell p;
        EXPECT_EQ(p.pause(true).value(), "null");
        EXPECT_FALSE(p.grabbed()) << "the shortcut's keys reach the recorder";
        EXPECT_FALSE(p.grabs().press(p.summon));
        EXPECT_TRUE(p.shell.state.shortcut_registration.get()) << "it is still the user's";
        EXPECT_EQ(p.pause(true).value(), "null") << "a second pause changes nothing";
        end(p);
        EXPECT_TRUE(p.grabbed());
        EXPECT_TRUE(p.shell.state.shortcut_registration.get());
        EXPECT_FALSE(p.shell.state.shortcut_paused.get());
        p.grabs().clear_calls();
        EXPECT_EQ(p.pause(false).value(), "null");
        EXPECT_TRUE(p.grabs().calls().empty()) << "an end without a pause grabs nothing";
    }
}

TEST(ShortcutPause, AShortcutNotRegisteredStaysSoAndAGrabThatCannotComeBackIsReported) {
    {
        PauseShell p;
        ASSERT_TRUE(p.grabs().unregister_shortcut(p.summon).ok());
        p.shell.state.shortcut_registration.set(false);
        p.grabs().clear_calls();
        EXPECT_EQ(p.pause(true).value(), "null");
        EXPECT_EQ(p.pause(false).value(), "null");
        EXPECT_TRUE(p.grabs().calls().empty());
        EXPECT_FALSE(p.grabbed());
    }
    PauseShell p;
    EXPECT_EQ(p.pause(true).value(), "null");
    p.grabs().refuse(p.summon, "另一个程序占着 Ctrl+Shift+D");
    EXPECT_EQ(p.pause(false).value(), "null");
    EXPECT_FALSE(p.shell.state.shortcut_registration.get()) << "the status line tells the truth";
    EXPECT_EQ(p.log(), "shortcut resume FAILED: 另一个程序占着 Ctrl+Shift+D\n");
    EXPECT_EQ(
        p.shell.call("pause_shortcut", R"({"paused":"yes"})").error().rfind("invalid args", 0), 0u);
}

// A desktop that takes the key back later (a portal that refuses, or leaves the bus) or binds it
// again: the flag follows, except during a recording's pause, whose end registers and decides.
TEST(ShortcutPause, TheDesktopsLaterWordMovesTheFlagOutsideAPause) {
    PauseShell p;
    ASSERT_TRUE(p.grabs().unregister_shortcut(p.summon).ok());
    shell::on_summon_route_changed(p.shell.handle);
    EXPECT_FALSE(p.shell.state.shortcut_registration.get());
    ASSERT_TRUE(p.grabs().register_shortcut(p.summon).ok());
    shell::on_summon_route_changed(p.shell.handle);
    EXPECT_TRUE(p.shell.state.shortcut_registration.get());

    EXPECT_EQ(p.pause(true).value(), "null");
    shell::on_summon_route_changed(p.shell.handle);
    EXPECT_TRUE(p.shell.state.shortcut_registration.get()) << "paused, not refused";
    EXPECT_EQ(p.pause(false).value(), "null");
    EXPECT_TRUE(p.grabbed());
    EXPECT_TRUE(p.shell.state.shortcut_registration.get());
}

}  // namespace
}  // namespace gyrolune::settings_store
