// Setup on the fake platform: the settings it loads, repairs and writes back, the summon shortcut,
// the modifier, the menus and the menu-bar item, the hooks it starts, the tutorial, the preflight
// and the prompts, and the runs that the diagnostic surface list cuts short.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "gesture/modifier.h"
#include "settings/read.h"
#include "shell/menus.h"
#include "shortcut/parse_shortcut.h"
#include "support/setup_rig.h"

namespace gyrolune::shell {
namespace {

using testing::ConfigHome;
using testing::SetupRig;
using testing::TempHome;

platform::Accelerator accelerator(const std::string& text) {
    auto r = shortcut::parse_shortcut(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.ok() ? r.value() : platform::Accelerator{};
}

ino_t inode_of(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST(Setup, FirstStartWithoutAFileWritesNothingAndShowsTheTutorial) {
    ConfigHome config;
    SetupRig rig;
    ASSERT_TRUE(rig.run().ok());

    EXPECT_FALSE(std::filesystem::exists(config.folder()))
        << "the defaults need no repair, so nothing is written";
    EXPECT_EQ(rig.app.state.settings.get(), settings::default_settings());

    const auto registered = rig.shortcut().registered();
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0], accelerator("CommandOrControl+Shift+D"));
    EXPECT_TRUE(rig.app.state.shortcut_registration.get());

    EXPECT_TRUE(rig.visible("tutorial"));
    EXPECT_FALSE(rig.visible("main"));
    EXPECT_FALSE(rig.visible("settings"));

    const std::string log = rig.log();
    EXPECT_TRUE(contains(log, "tray registered: true\n")) << log;
    EXPECT_TRUE(contains(log, "preflight: accessibility=false input_monitoring=false\n")) << log;
    EXPECT_FALSE(contains(log, "session facts: ")) << log;
    // Both permissions were missing, so both prompts came.
    EXPECT_EQ(rig.permissions.accessibility_requests, 1);
    EXPECT_EQ(rig.permissions.input_monitoring_requests, 1);

    // The watcher came after app::TrayStatus existed, the listener last.
    EXPECT_EQ(rig.calls,
              (std::vector<std::string>{"watch", "debug run", "update check", "listener"}));
    EXPECT_TRUE(rig.errors.empty());
}

TEST(Setup, MenusAndTheMenuBarItemFollowTheListeningValueOfTheStart) {
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "both granted" : "none granted");
        ConfigHome config;
        SetupRig rig;
        rig.permissions.accessibility_granted = granted;
        rig.permissions.input_monitoring_granted = granted;
        ASSERT_TRUE(rig.run().ok());

        platform::FakeHost& host = rig.host();
        EXPECT_EQ(host.app_menu().size(), 4u);
        for (std::size_t i = 0; i < host.app_menu().size(); ++i) {
            EXPECT_EQ(host.app_menu()[i].id, app_menu_items()[i].id);
            EXPECT_EQ(host.app_menu()[i].accelerator, app_menu_items()[i].accelerator);
        }
        EXPECT_EQ(host.tray_id(), "gyrolune-tray");
        ASSERT_EQ(host.tray_menu().size(), 7u);
        EXPECT_EQ(host.tray_menu()[0].id, "gesture_status");
        EXPECT_EQ(host.tray_menu()[0].text, status_line(granted));
        EXPECT_EQ(host.tray_title(), tray_tooltip(granted));
        EXPECT_EQ(host.tray_icon(),
                  granted ? builtin_tray_icons().listening : builtin_tray_icons().not_listening);
        EXPECT_TRUE(host.tray_icon_is_template());

        app::TrayStatus* tray = rig.app.state.tray_status();
        ASSERT_NE(tray, nullptr);
        EXPECT_EQ(tray->status_item, "gesture_status");
        EXPECT_EQ(tray->listening.get(), granted);

        const std::string expected =
            granted ? "preflight: accessibility=true input_monitoring=true\n"
                    : "preflight: accessibility=false input_monitoring=false\n";
        EXPECT_TRUE(contains(rig.log(), expected)) << rig.log();
        EXPECT_EQ(rig.permissions.accessibility_requests, granted ? 0 : 1);
        EXPECT_EQ(rig.permissions.input_monitoring_requests, granted ? 0 : 1);
    }
}

// In a Wayland session the tray names the session from the start and keeps naming it when the
// listening watcher repaints it; the log says once what the session allows.
TEST(Setup, AWaylandSessionIsNamedInTheTrayNotAMissingGrant) {
    ConfigHome config;
    SetupRig rig;
    rig.permissions.facts.wayland = true;
    rig.permissions.facts.keys = "none";
    rig.permissions.facts.front_app = false;
    ASSERT_TRUE(rig.run().ok());
    EXPECT_TRUE(contains(rig.log(),
                         "session facts: {\"wayland\":true,\"keys\":\"none\","
                         "\"frontApp\":false,"))
        << rig.log();
    EXPECT_EQ(rig.host().tray_title(), tray_tooltip(false, true));
    EXPECT_EQ(rig.host().tray_menu()[0].text, status_line(false, true));
    ASSERT_TRUE(rig.refresh);
    rig.refresh(rig.app.handle, false);
    EXPECT_EQ(rig.host().tray_title(), tray_tooltip(false, true));
    EXPECT_EQ(rig.host().tray_menu()[0].text, status_line(false, true));
}

TEST(Setup, OnlyTheMissingPermissionIsAskedFor) {
    ConfigHome config;
    SetupRig rig;
    rig.permissions.accessibility_granted = true;
    ASSERT_TRUE(rig.run().ok());
    EXPECT_TRUE(contains(rig.log(), "preflight: accessibility=true input_monitoring=false\n"));
    EXPECT_EQ(rig.permissions.accessibility_requests, 0);
    EXPECT_EQ(rig.permissions.input_monitoring_requests, 1);
    // One permission short means not listening.
    EXPECT_EQ(rig.host().tray_title(), tray_tooltip(false));
}

TEST(Setup, AnUnknownSkinIsRepairedOnceAndASecondStartChangesNoByte) {
    ConfigHome config;
    settings::Settings s = settings::default_settings();
    s.skin = "neon";
    s.deadZone = 40;
    config.write_settings(s);

    {
        SetupRig rig;
        ASSERT_TRUE(rig.run().ok());
        EXPECT_EQ(rig.app.state.settings.get().skin, "liquid");
        EXPECT_EQ(rig.app.state.settings.get().deadZone, 40) << "only the skin is repaired";
    }
    const std::string written = TempHome::read(config.file());
    s.skin = "liquid";
    EXPECT_EQ(written, settings::serialize_pretty(s));
    const ino_t first = inode_of(config.file());

    {
        SetupRig rig;
        ASSERT_TRUE(rig.run().ok());
        EXPECT_EQ(rig.app.state.settings.get(), s);
    }
    EXPECT_EQ(TempHome::read(config.file()), written);
    EXPECT_EQ(inode_of(config.file()), first) << "the file was replaced although nothing changed";
    EXPECT_EQ(config.entries(), (std::vector<std::string>{"settings.json"}));
}

TEST(Setup, UnusableFilesGiveTheDefaults) {
    struct Case {
        const char* what;
        std::string bytes;
        bool rewritten;  // the defaults are written over it (and the old text kept aside)
    };
    settings::Settings out_of_range = settings::default_settings();
    out_of_range.deadZone = 5;
    const std::vector<Case> cases = {
        {"parses but fails validation", settings::serialize_pretty(out_of_range), true},
        {"a required key is missing", "{\"shortcut\":\"Control+Shift+K\"}", false},
        {"not JSON", "{ not json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigHome config;
        TempHome::write(config.file(), c.bytes);
        SetupRig rig;
        ASSERT_TRUE(rig.run().ok());
        EXPECT_EQ(rig.app.state.settings.get(), settings::default_settings());
        if (c.rewritten) {
            EXPECT_EQ(TempHome::read(config.file()),
                      settings::serialize_pretty(settings::default_settings()));
            EXPECT_EQ(config.entries(),
                      (std::vector<std::string>{"settings.invalid-1.json", "settings.json"}));
            EXPECT_EQ(TempHome::read(config.folder() / "settings.invalid-1.json"), c.bytes);
        } else {
            EXPECT_EQ(TempHome::read(config.file()), c.bytes)
                << "the file stays until the first saved change";
            EXPECT_EQ(config.entries(), (std::vector<std::string>{"settings.json"}));
        }
    }
}

TEST(Setup, TheDiagnosticSurfaceListCutsTheRunShort) {
    struct Case {
        const char* value;
        bool list;
    };
    const std::vector<Case> cases = {
        {"dial,settings", true}, {"none", true}, {"dial,", false}, {"Dial", false},
        {"dial, hud", false},    {"", false},    {",dial", false}, {"dial,,hud", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("GYROLUNE_DEBUG_OPEN=\"") + c.value + "\"");
        ConfigHome config;
        testing::ScopedEnv::set("GYROLUNE_DEBUG_OPEN", std::string(c.value));
        SetupRig rig;
        ASSERT_TRUE(rig.run().ok());
        const std::string log = rig.log();

        // Always: the menu-bar item, the watcher, the windows hidden.
        EXPECT_TRUE(contains(log, "tray registered: true\n"));
        EXPECT_NE(rig.app.state.tray_status(), nullptr);
        EXPECT_FALSE(rig.visible("main"));
        if (c.list) {
            EXPECT_TRUE(rig.shortcut().calls().empty()) << "no shortcut in a diagnostic run";
            EXPECT_FALSE(rig.app.state.shortcut_registration.get());
            EXPECT_EQ(rig.calls,
                      (std::vector<std::string>{"watch", "debug run",
                                                std::string("debug surfaces ") + c.value}));
            EXPECT_FALSE(rig.visible("tutorial"));
            EXPECT_FALSE(contains(log, "preflight:"));
            EXPECT_EQ(
                rig.permissions.accessibility_requests + rig.permissions.input_monitoring_requests,
                0);
        } else {
            EXPECT_TRUE(rig.app.state.shortcut_registration.get());
            EXPECT_EQ(rig.calls,
                      (std::vector<std::string>{"watch", "debug run", "update check", "listener"}));
            EXPECT_TRUE(rig.visible("tutorial"));
            EXPECT_TRUE(contains(log, "preflight:"));
        }
    }
}

TEST(Setup, CheckUpdatesAndTheTutorialFollowTheirSettings) {
    struct Case {
        bool check_updates;
        bool tutorial_completed;
    };
    for (const Case c : {Case{false, false}, Case{true, true}, Case{false, true}}) {
        SCOPED_TRACE(std::string("checkUpdates=") + (c.check_updates ? "true" : "false") +
                     " tutorialCompleted=" + (c.tutorial_completed ? "true" : "false"));
        ConfigHome config;
        settings::Settings s = settings::default_settings();
        s.checkUpdates = c.check_updates;
        s.tutorialCompleted = c.tutorial_completed;
        config.write_settings(s);
        SetupRig rig;
        ASSERT_TRUE(rig.run().ok());
        std::vector<std::string> expected = {"watch", "debug run"};
        if (c.check_updates) expected.push_back("update check");
        expected.push_back("listener");
        EXPECT_EQ(rig.calls, expected);
        EXPECT_EQ(rig.visible("tutorial"), !c.tutorial_completed);
        for (std::string_view w : {"main", "settings"}) EXPECT_FALSE(rig.visible(w)) << w;
    }
}

TEST(Setup, TheGestureModifierComesFromTheSettingExactly) {
    struct Case {
        const char* setting;
        std::uint8_t modifier;
    };
    const std::vector<Case> cases = {
        {"command+option", 3},
        {"control+shift", 2},
        {"option+shift", 1},
        {"control+option", 0},
        // Not one of the four: the repair puts the defaults in place, and they give 0.
        {"Command+Option", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        ConfigHome config;
        settings::Settings s = settings::default_settings();
        s.gestureModifier = c.setting;
        config.write_settings(s);
        gesture::MODIFIER = 9;
        SetupRig rig;
        ASSERT_TRUE(rig.run().ok());
        EXPECT_EQ(gesture::MODIFIER.load(), c.modifier);
        EXPECT_EQ(gesture::modifier_from_setting(c.setting), c.modifier);
    }
}

TEST(Setup, ATakenShortcutLeavesTheFlagFalseAndSetupGoesOn) {
    ConfigHome config;
    SetupRig rig;
    rig.shortcut().refuse(accelerator("CommandOrControl+Shift+D"));
    ASSERT_TRUE(rig.run().ok());
    EXPECT_FALSE(rig.app.state.shortcut_registration.get());
    EXPECT_TRUE(rig.shortcut().registered().empty());
    EXPECT_EQ(rig.calls.back(), "listener");
    EXPECT_TRUE(rig.visible("tutorial"));
    EXPECT_TRUE(contains(rig.log(), "preflight:"));
}

TEST(Setup, AMenuBarItemThatCannotBeCreatedEndsSetup) {
    ConfigHome config;
    SetupRig rig;
    rig.host().fail_operation("", "create_tray", "no status area");
    const Status s = rig.run();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), "no status area");
    EXPECT_EQ(rig.app.state.tray_status(), nullptr);
    EXPECT_TRUE(rig.calls.empty());
    EXPECT_FALSE(contains(rig.log(), "tray registered"));
    EXPECT_FALSE(rig.visible("tutorial"));
}

TEST(Setup, AnImageThatDoesNotDecodeIsReportedOnceAndTheMenuStillWorks) {
    ConfigHome config;
    SetupRig rig;
    rig.services.icons.not_listening = "GIF89a not a png";
    ASSERT_TRUE(rig.run().ok());
    EXPECT_EQ(rig.errors,
              (std::vector<std::string>{
                  "GyroLune: 托盘图标加载失败（菜单栏图标会看不见）：invalid PNG signature"}));
    EXPECT_EQ(rig.host().tray_icon_count(), 0)
        << "no window icon to fall back on: the item has no image";
    EXPECT_TRUE(contains(rig.log(), "tray registered: true\n"));
    EXPECT_EQ(rig.calls.back(), "listener");

    // The menu works, and a later refresh with the same broken image says nothing.
    on_tray_menu_event(rig.app.handle, rig.app.services, "settings");
    EXPECT_TRUE(rig.visible("settings"));
    refresh_tray_status(rig.app.handle, false, rig.services.icons);
    EXPECT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.host().tray_icon_count(), 0);
}

}  // namespace
}  // namespace gyrolune::shell

namespace gyrolune::shell {
namespace {

// A desktop without a tray: the log says so with the reason, and the user is told once, by a
// notification, how to reach GyroLune (the shortcut when it works, the command when it does not).
TEST(Setup, WithoutATrayTheLogSaysWhyAndANotificationSaysHowToReachGyroLune) {
    struct Case {
        const char* name;
        std::optional<std::string> missing;
        bool server;
        bool shortcut_taken;
        std::string log_line;
        std::vector<std::string> notifications;
        std::string reach;  // the page's tray_status
    };
    const std::string reach =
        "GyroLune 在后台运行 | 这个桌面没有系统托盘，看不到 GyroLune 的图标。"
        "打开设置：运行 gyrolune --settings。";
    const std::vector<Case> cases = {
        {"a tray",
         std::nullopt,
         true,
         false,
         "tray registered: true\n",
         {},
         R"({"tray":true,"notified":false})"},
        {"no tray",
         "no host",
         true,
         false,
         "tray registered: false (no host)\nno tray: told by a notification\n",
         {reach + "召唤转盘：按 Super+Shift+D。"},
         R"({"tray":false,"notified":true})"},
        {"no tray, shortcut taken",
         "no host",
         true,
         true,
         "no tray: told by a notification\n",
         {reach + "召唤转盘：运行 gyrolune --toggle-dial。"},
         R"({"tray":false,"notified":true})"},
        {"no tray, no notification server",
         "no host",
         false,
         false,
         "tray registered: false (no host)\nno tray: no notification server\n",
         {},
         R"({"tray":false,"notified":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ConfigHome config;
        testing::SetupRig rig;
        rig.host().set_tray_missing(c.missing);
        rig.host().set_notifications_answer(c.server);
        if (c.shortcut_taken) rig.shortcut().refuse(accelerator("CommandOrControl+Shift+D"));
        ASSERT_TRUE(rig.run().ok());
        // The item is made all the same: a tray that appears later shows it.
        EXPECT_NE(rig.app.state.tray_status(), nullptr);
        const std::string log = rig.log();
        EXPECT_NE(log.find(c.log_line), std::string::npos) << log;
        EXPECT_EQ(rig.host().notifications(), c.notifications);
        const Result<std::string> reach = rig.app.call("tray_status");
        ASSERT_TRUE(reach.ok()) << reach.error();
        EXPECT_EQ(reach.value(), c.reach);
    }
}

}  // namespace
}  // namespace gyrolune::shell

namespace gyrolune::shell {
namespace {

// A tray that comes (or goes) after the start: the log says so, tray_status follows and the pages
// hear "tray-changed", so that the start pane stops saying there is none. A word from the desktop
// that changes nothing says nothing.
TEST(Setup, ATrayThatComesAfterTheStartIsNoticed) {
    testing::ConfigHome config;
    testing::SetupRig rig;
    rig.host().set_tray_missing("no host");
    ASSERT_TRUE(rig.run().ok());
    const auto tray_changes = [&rig] {
        rig.host().drain();
        int n = 0;
        for (const auto& e : rig.host().events())
            n += e.event == "tray-changed" && e.window == "settings";
        return n;
    };
    EXPECT_EQ(tray_changes(), 0);

    struct Step {
        const char* what;
        std::optional<std::string> missing;
        std::string log;  // the line it adds, if any
        std::string reach;
        int events;
    };
    const std::vector<Step> steps = {
        {"still none", "no host", "", R"({"tray":false,"notified":true})", 0},
        {"a panel starts", std::nullopt, "tray registered: true (a tray came after the start)\n",
         R"({"tray":true,"notified":true})", 1},
        {"it says so again", std::nullopt, "", R"({"tray":true,"notified":true})", 1},
        {"the panel ends", "gone", "tray registered: false (the tray went away: gone)\n",
         R"({"tray":false,"notified":true})", 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::string before = rig.log();
        rig.host().set_tray_missing(s.missing);
        on_tray_menu_event(rig.app.handle, rig.app.services, kTrayChangedId);
        EXPECT_EQ(rig.log().substr(before.size()), s.log);
        const Result<std::string> reach = rig.app.call("tray_status");
        ASSERT_TRUE(reach.ok()) << reach.error();
        EXPECT_EQ(reach.value(), s.reach);
        EXPECT_EQ(tray_changes(), s.events);
    }
}

}  // namespace
}  // namespace gyrolune::shell
