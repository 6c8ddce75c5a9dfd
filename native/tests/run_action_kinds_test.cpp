// Every built-in id and every prefixed form: the effect, the outcome text and the failure texts;
// the Shortcuts runs, the session's lock and screenshot, and the two commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actions/action_id.h"
#include "runner/run_action.h"
#include "support/surfaces_app.h"
#include "support/temp_dir.h"
#include "surfaces/surfaces.h"

namespace gyrolune::runner {
namespace {

namespace fs = std::filesystem;
using platform::fake::FakeOpener;
using testing::SurfacesApp;

// A scratch folder, removed afterwards.
struct Scratch {
    std::string file(const std::string& name, const std::string& text = "") {
        testing::TempDir::write(dir / name, text);
        return (dir / name).string();
    }
    testing::TempDir dir{"run"};
    const fs::path& root = dir.root();
};

struct KindCase {
    std::string id;
    Result<std::string> outcome;
    std::vector<FakeOpener::Call> opened;
};

TEST(RunAction, BuiltInsAndOpeningForms) {
    Scratch scratch;
    const std::string file = scratch.file("notes/a b#?%.txt");
    const std::string bundle = scratch.file("Apps/Thing.app/Contents/Info.plist");
    const std::string bundle_dir = (scratch.root / "Apps/Thing.app").string();
    const std::vector<KindCase> cases = {
        {"app.browser", std::string("ok"), {{"app", "browser"}}},
        {"app.music", std::string("ok"), {{"app", "music"}}},
        {"app.notes", std::string("ok"), {{"app", "notes"}}},
        {"app.terminal", fail("这台电脑上没有「终端」"), {{"app", "terminal"}}},
        {"folder.home", std::string("ok"), {{"path", "/home/tester"}}},
        {"folder.desktop", std::string("ok"), {{"path", "/home/tester/Desktop"}}},
        {"folder.downloads", std::string("ok"), {{"path", "/home/tester/Downloads"}}},
        // Not there: said so, not that it would not open.
        {"folder.documents",
         fail("找不到文件夹 /home/tester/Documents（是不是被移走或删掉了？）"),
         {{"path", "/home/tester/Documents"}}},
        {"url:https://example.com/a?b#c",
         std::string("ok"),
         {{"url", "https://example.com/a?b#c"}}},
        {"url:mailto:", fail("未知动作：url:mailto:"), {}},
        {"open:" + file, std::string("ok"), {{"path", file}}},
        {"open:/nowhere/at/all", fail("找不到 /nowhere/at/all（是不是被移走或删掉了？）"), {}},
        {"app:" + bundle_dir, std::string("ok"), {{"path", bundle_dir}}},
        {"app:/nowhere/Gone.app",
         fail("找不到应用：/nowhere/Gone.app（是不是被删掉或改名了？）"),
         {}},
        {"app:nowhere/Gone.app", fail("未知动作：app:nowhere/Gone.app"), {}},
        {"sys.Lock", fail("未知动作：sys.Lock"), {}},
        {"", fail("未知动作："), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SurfacesApp t;
        t.system.opener_fake.missing_apps = {platform::BuiltinApp::terminal};
        t.system.opener_fake.failing = {"/home/tester/Documents"};
        Outcome outcome = execute_action(t.handle, t.services, c.id);
        ASSERT_EQ(outcome.ok(), c.outcome.ok())
            << (outcome.ok() ? outcome.value() : outcome.error());
        EXPECT_EQ(outcome.ok() ? outcome.value() : outcome.error(),
                  c.outcome.ok() ? c.outcome.value() : c.outcome.error());
        EXPECT_EQ(t.system.opener_fake.calls, c.opened);
    }
    (void)bundle;
}

TEST(RunAction, FoldersAreTheDesktopsNamedFolders) {
    SurfacesApp t;
    t.system.user_dirs = "XDG_DESKTOP_DIR=\"$HOME/桌面\"\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n";
    for (const char* id : {"folder.desktop", "folder.downloads", "folder.documents"})
        ASSERT_TRUE(execute_action(t.handle, t.services, id).ok()) << id;
    EXPECT_EQ(t.system.opener_fake.calls,
              (std::vector<FakeOpener::Call>{{"path", "/home/tester/桌面"},
                                             {"path", "/home/tester/下载"},
                                             {"path", "/home/tester/Documents"}}));
}

// A folder that is there but would not open keeps the opener's reason.
TEST(RunAction, AFolderThatIsThereKeepsTheOpenersReason) {
    Scratch scratch;
    SurfacesApp t;
    t.system.home = scratch.root.string();
    fs::create_directories(scratch.root / "Documents");
    const std::string documents = (scratch.root / "Documents").string();
    t.system.opener_fake.failing = {documents};
    Outcome outcome = execute_action(t.handle, t.services, "folder.documents");
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), "打不开：" + documents);
}

TEST(RunAction, FoldersNeedAHome) {
    SurfacesApp t;
    t.system.home = "";
    Outcome outcome = execute_action(t.handle, t.services, "folder.desktop");
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), "找不到个人文件夹");
    EXPECT_TRUE(t.system.opener_fake.calls.empty());
}

TEST(RunAction, SoundAndBrightness) {
    struct Case {
        std::string id;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"sys.volume.up", "volume 0.562"},
        {"sys.volume.down", "volume 0.438"},
        {"sys.mute", "muted true"},
        {"sys.brightness.up", "brightness"},
        {"sys.brightness.down", "brightness"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SurfacesApp t;
        Outcome outcome = execute_action(t.handle, t.services, c.id);
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        EXPECT_EQ(outcome.value(), c.answer);
    }
    SurfacesApp t;
    ASSERT_TRUE(execute_action(t.handle, t.services, "sys.brightness.down").ok());
    ASSERT_TRUE(execute_action(t.handle, t.services, "sys.brightness.up").ok());
    EXPECT_EQ(t.system.keys_fake.brightness_presses, (std::vector<bool>{false, true}));
    t.system.audio_fake.state.present = false;
    EXPECT_EQ(execute_action(t.handle, t.services, "sys.volume.up").error(), "找不到声音输出设备");
    t.system.keys_fake.brightness_error = "建不了亮度键事件";
    EXPECT_EQ(execute_action(t.handle, t.services, "sys.brightness.up").error(),
              "建不了亮度键事件");
}

TEST(RunAction, TheProgramsOwnSurfaces) {
    SurfacesApp t;
    EXPECT_EQ(execute_action(t.handle, t.services, "dial.settings").value(), "settings");
    EXPECT_TRUE(t.window("settings").visible);
    EXPECT_EQ(execute_action(t.handle, t.services, "dial.open").value(), "dial");
    EXPECT_TRUE(t.window("main").visible);
    EXPECT_EQ(t.state.surface_history.get(), "settings");

    SurfacesApp no_main({"settings", "tutorial"});
    EXPECT_EQ(execute_action(no_main.handle, no_main.services, "dial.open").error(),
              "窗口不存在：main");
}

void answer_tool(SurfacesApp& t, const std::string& argv, int code, std::string out,
                 std::string err = "") {
    platform::ToolOutcome o;
    o.state = platform::ToolOutcome::State::exited;
    o.code = code;
    o.out = std::move(out);
    o.err = std::move(err);
    t.system.tools_fake.answers[argv] = o;
}

TEST(RunAction, ShortcutsAreCheckedAgainstTheListAndRunOnAWorker) {
    SurfacesApp t;
    answer_tool(t, "shortcuts list", 0, "Morning\nEvening Walk\n");
    answer_tool(t, "shortcuts run Evening Walk", 0, "");
    answer_tool(t, "shortcuts run Morning", 1, "", "  no network \n");

    EXPECT_EQ(t.call("run_action", R"({"action":"shortcuts:Evening Walk"})").value(),
              "\"shortcut started\"");
    EXPECT_EQ(t.call("run_action", R"({"action":"shortcuts:Morning"})").value(),
              "\"shortcut started\"");
    const std::string log = t.log();
    EXPECT_NE(log.find("shortcut done: Evening Walk\n"), std::string::npos);
    EXPECT_NE(log.find("shortcut FAILED: Morning: no network\n"), std::string::npos);

    // Byte for byte: a trailing blank is another name, and nothing starts.
    auto missing = t.call("run_action", R"({"action":"shortcuts:Morning "})");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "找不到快捷指令「Morning 」（是不是改名或删掉了？）");
    EXPECT_EQ(t.platform.fake_executor().spawned(), 2);

    // A list that cannot be read answers the reader's own text.
    SurfacesApp no_tool;
    auto unreadable = execute_action(no_tool.handle, no_tool.services, "shortcuts:Morning");
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().rfind("读不出快捷指令：", 0), 0u) << unreadable.error();
    EXPECT_EQ(no_tool.platform.fake_executor().pending(), 0u);
}

TEST(RunAction, AShortcutFromTheDialGivesTheFocusBackFirst) {
    SurfacesApp t;
    answer_tool(t, "shortcuts list", 0, "Morning\n");
    t.system.front_fake.front = "org.gnome.Terminal.desktop";
    t.system.front_fake.running = {"org.gnome.Terminal.desktop"};
    ASSERT_TRUE(surfaces::show_named_surface(t.handle, t.services, "dial").ok());
    ASSERT_TRUE(execute_action(t.handle, t.services, "shortcuts:Morning").ok());
    EXPECT_FALSE(t.window("main").visible);
    EXPECT_EQ(t.activations(), (std::vector<std::string>{"org.gnome.Terminal.desktop"}));
}

TEST(RunAction, LockAndScreenshotTakeTheOverlayOffTheScreenFirst) {
    for (std::uint8_t mode : {app::kOverlayDial, app::kOverlayInkOrNotice}) {
        for (std::string id : {"sys.lock", "sys.screenshot"}) {
            SCOPED_TRACE(id + " over mode " + std::to_string(mode));
            SurfacesApp t;
            t.system.front_fake.front = "org.gnome.Terminal.desktop";
            t.system.front_fake.running = {"org.gnome.Terminal.desktop"};
            if (mode == app::kOverlayDial) {
                ASSERT_TRUE(surfaces::show_named_surface(t.handle, t.services, "dial").ok());
            } else {
                t.window("main").visible = true;
                t.state.overlay_state.set(mode);
            }
            t.session.post_access = false;  // these are no key combinations here
            t.session.probe = [&] { return t.window("main").visible; };

            auto reply = t.call("run_action", R"({"action":")" + id + R"("})");
            ASSERT_TRUE(reply.ok()) << reply.error();
            EXPECT_EQ(reply.value(), id == "sys.lock" ? "\"ok\"" : "\"screenshot started\"");
            EXPECT_EQ(t.session.locks(), id == "sys.lock" ? 1 : 0);
            EXPECT_EQ(t.session.captures(), id == "sys.lock" ? 0 : 1);
            EXPECT_FALSE(t.session.overlay_seen_visible());
            EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayNothing);
            EXPECT_EQ(t.activations().size(), mode == app::kOverlayDial ? 1u : 0u);
            EXPECT_FALSE(t.state.dial_focus_taken.get());
        }
    }
}

TEST(RunAction, LockAndScreenshotFailures) {
    SurfacesApp t;
    t.session.lock_error = "org.freedesktop.DBus.Error.ServiceUnknown: no\nlocker";
    Outcome locked = execute_action(t.handle, t.services, "sys.lock");
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.error(), "锁不了屏幕");
    EXPECT_NE(t.log().find("lock FAILED: org.freedesktop.DBus.Error.ServiceUnknown: no\\nlocker\n"),
              std::string::npos);

    // No way to lock or capture: refused before the overlay is touched, so its toast can say so,
    // naming what this desktop needs and no other desktop's tools.
    using platform::DesktopKind;
    struct Case {
        DesktopKind desktop;
        std::string lock;
        std::string shot;
    };
    const std::string x11_lock =
        "锁不了屏幕：找不到锁屏服务（X11 会话要有一个在运行的锁屏程序，比如 xscreensaver、"
        "light-locker 或 xss-lock）";
    const std::string wayland_lock =
        "锁不了屏幕：找不到锁屏服务（Wayland 桌面自己不带锁屏的，要装上 swaylock）";
    const std::vector<Case> cases = {
        {DesktopKind::x11, x11_lock, "截不了图：找不到截图工具（装上 maim 或 scrot 就能截）"},
        {DesktopKind::wlroots, wayland_lock,
         "截不了图：找不到截图工具（这个桌面要有截图门户，或者装上 grim 和 slurp）"},
        {DesktopKind::plasma, wayland_lock,
         "截不了图：找不到截图工具（KDE 桌面要装上 spectacle，或者它的截图门户 "
         "xdg-desktop-portal-kde）"},
        {DesktopKind::gnome, wayland_lock,
         "截不了图：找不到截图工具（GNOME 桌面要装上 gnome-screenshot，或者它的截图门户 "
         "xdg-desktop-portal-gnome）"},
        {DesktopKind::other_wayland, wayland_lock,
         "截不了图：找不到截图工具（这个 Wayland 桌面要有截图门户才能截图，grim "
         "之类的工具在这里读不到屏幕）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        SurfacesApp none;
        ASSERT_TRUE(surfaces::show_named_surface(none.handle, none.services, "dial").ok());
        none.session.desktop = c.desktop;
        none.session.lock_available = false;
        none.session.capture_available = false;
        Outcome unlocked = execute_action(none.handle, none.services, "sys.lock");
        ASSERT_FALSE(unlocked.ok());
        EXPECT_EQ(unlocked.error(), c.lock);
        Outcome shot = execute_action(none.handle, none.services, "sys.screenshot");
        ASSERT_FALSE(shot.ok());
        EXPECT_EQ(shot.error(), c.shot);
        EXPECT_TRUE(none.window("main").visible);
        EXPECT_EQ(none.session.locks(), 0);
        EXPECT_TRUE(none.session.notices().empty()) << "the toast says it";
        EXPECT_EQ(none.platform.fake_executor().pending(), 0u);
    }
}

using CaptureKind = platform::CaptureOutcome::Kind;
using Notices = std::vector<std::pair<std::string, std::string>>;

// A failure after the overlay has left the screen goes to a desktop notification; a cancel by the
// user, or a picture saved, to the log alone.
TEST(RunAction, FailuresAfterTheOverlayLeftAreToldByANotification) {
    SurfacesApp lock;
    ASSERT_TRUE(surfaces::show_named_surface(lock.handle, lock.services, "dial").ok());
    lock.session.lock_error = "logind: no; screen saver: no; xdg-screensaver: not supported";
    ASSERT_FALSE(execute_action(lock.handle, lock.services, "sys.lock").ok());
    lock.platform.settle();
    EXPECT_EQ(lock.session.notices(),
              (Notices{{"锁不了屏幕", "试过的锁屏方式都没有成功，原因记在日志里"}}));
    EXPECT_FALSE(lock.window("main").visible) << "told by the desktop, not the overlay";
    EXPECT_TRUE(lock.host().events_to("main").empty() ||
                lock.host().events_to("main").back().event != "overlay-notice");

    struct Case {
        const char* name;
        platform::CaptureOutcome answer;
        const char* line;  // told to the user; null: only logged
        const char* logged;
    };
    const Case cases[] = {
        {"saved",
         {CaptureKind::saved, "/home/tester/Pictures/a.png"},
         nullptr,
         "screenshot saved: /home/tester/Pictures/a.png\n"},
        {"cancelled",
         {CaptureKind::cancelled, "portal: cancelled"},
         nullptr,
         "screenshot cancelled: portal: cancelled\n"},
        {"timed out",
         {CaptureKind::timed_out, "import: no region was picked in time"},
         "两分钟内没有选好区域，这次截图作废了",
         "screenshot FAILED: import: no region was picked in time\n"},
        {"failed",
         {CaptureKind::failed, "portal: no backend; maim: cannot open display"},
         "截图工具出了错，原因记在日志里",
         "screenshot FAILED: portal: no backend; maim: cannot open display\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacesApp t;
        t.session.capture_answer = c.answer;
        ASSERT_TRUE(execute_action(t.handle, t.services, "sys.screenshot").ok());
        t.platform.settle();
        EXPECT_EQ(t.platform.fake_clock().sleeps(),
                  (std::vector<platform::Clock::Duration>{std::chrono::milliseconds(150)}));
        EXPECT_NE(t.log().find(c.logged), std::string::npos) << t.log();
        EXPECT_EQ(t.session.notices(), (c.line ? Notices{{"截不了图", c.line}} : Notices{}));
    }
}

// Where no notification service answers, the overlay shows the failure in the launch notice's
// place: click-through, unfocused, over the monitor under the pointer; never over the dial.
TEST(RunAction, WithoutANotificationServiceTheOverlayTellsTheFailure) {
    SurfacesApp t;
    t.host().set_monitors({platform::Monitor{"one", {0, 0}, {1920, 1080}, 1.0},
                           platform::Monitor{"two", {1920, 0}, {2560, 1440}, 1.0}});
    t.host().set_cursor(platform::PhysicalPoint{2500, 700});
    ASSERT_TRUE(surfaces::show_named_surface(t.handle, t.services, "dial").ok());
    t.session.notify_error = "notification: The name is not activatable";
    t.session.lock_error = "xdg-screensaver: not supported";
    t.host().clear_records();
    ASSERT_FALSE(execute_action(t.handle, t.services, "sys.lock").ok());
    t.platform.settle();

    EXPECT_EQ(t.session.notices().size(), 1u) << "the desktop was asked first";
    const platform::FakeWindow& main = t.window("main");
    EXPECT_TRUE(main.visible);
    EXPECT_TRUE(main.click_through);
    EXPECT_FALSE(main.focusable);
    EXPECT_EQ(t.state.overlay_state.get(), app::kOverlayInkOrNotice);
    EXPECT_EQ(t.host().events_to("main").back(),
              (platform::RecordedEvent{
                  "main", "overlay-notice",
                  R"({"title":"锁不了屏幕","line":"试过的锁屏方式都没有成功，原因记在日志里"})"}));
    EXPECT_NE(t.log().find("overlay notice: showing\n"), std::string::npos);

    // A screenshot failing while the user has the dial up again stays in the log.
    SurfacesApp busy;
    busy.session.notify_error = "notification: none";
    busy.session.capture_answer = {CaptureKind::failed, "maim: cannot open display"};
    ASSERT_TRUE(execute_action(busy.handle, busy.services, "sys.screenshot").ok());
    ASSERT_TRUE(surfaces::show_named_surface(busy.handle, busy.services, "dial").ok());
    busy.host().clear_records();
    busy.platform.settle();
    EXPECT_EQ(busy.state.overlay_state.get(), app::kOverlayDial);
    for (const auto& e : busy.host().events()) EXPECT_NE(e.event, "overlay-notice");
    EXPECT_NE(busy.log().find("overlay busy; the failure stays in the log: 截不了图\n"),
              std::string::npos);
}

TEST(RunActionCommand, AnswersTheOutcomeAsJsonTextAndFailuresAsTheirText) {
    SurfacesApp t;
    EXPECT_EQ(t.call("run_action", R"({"action":"sys.mute"})").value(), "\"muted true\"");
    EXPECT_EQ(t.call("run_action", R"({"action":"nope"})").error(), "未知动作：nope");
    EXPECT_EQ(t.call("run_action", "{}").error(),
              "invalid args `action` for command `run_action`: command run_action missing required "
              "key action");
}

TEST(ListActions, TheBuiltInsFollowedByTheInstalledApplications) {
    SurfacesApp t;
    t.system.apps_fake.env.application_dirs = {"/nonexistent/applications"};
    auto bare = t.call("list_actions");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(
        bare.value().rfind(R"([{"id":"dial.open","label":"打开转盘","group":"GyroLune"},)", 0), 0u);
    EXPECT_NE(bare.value().find(R"({"id":"sys.lock","label":"锁定屏幕","group":"系统"}])"),
              std::string::npos);
    std::size_t rows = 0;
    for (std::size_t at = bare.value().find("{\"id\""); at != std::string::npos;
         at = bare.value().find("{\"id\"", at + 1)) {
        ++rows;
    }
    EXPECT_EQ(rows, 17u);

    Scratch scratch;
    const std::string entry =
        scratch.file("applications/fixture-editor.desktop",
                     "[Desktop Entry]\nType=Application\nName=Fixture Editor\nExec=true\n");
    t.system.apps_fake.env.application_dirs = {(scratch.root / "applications").string()};
    auto listed = t.call("list_actions");
    ASSERT_TRUE(listed.ok());
    EXPECT_NE(
        listed.value().find(R"({"id":"sys.lock","label":"锁定屏幕","group":"系统"},{"id":"app:)" +
                            entry + R"(","label":"Fixture Editor","group":"已安装应用"}])"),
        std::string::npos)
        << listed.value();
}

}  // namespace
}  // namespace gyrolune::runner
