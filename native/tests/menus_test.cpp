// The menus on the fake platform: the items, what each id does, closing windows, opening the
// application again, quitting, and the status line that follows the stroke listener.
#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "gesture/listening.h"
#include "gesture/stroke_dispatch_watch.h"
#include "shell/menus.h"
#include "support/setup_rig.h"
#include "surfaces/surfaces.h"

namespace gyrolune::shell {
namespace {

using platform::MenuItem;
using testing::ConfigHome;
using testing::SetupRig;

// One line per item: "id|text|enabled|accelerator", "-" for a separator.
std::string lines(const std::vector<MenuItem>& items) {
    std::string out;
    for (const MenuItem& i : items) {
        out += i.id.empty() && i.text.empty()
                   ? std::string("-")
                   : i.id + "|" + i.text + "|" + (i.enabled ? "on" : "off") + "|" + i.accelerator;
        out += "\n";
    }
    return out;
}

TEST(Menus, ItemsIdsTextsAndAccelerators) {
    const std::vector<MenuItem> app_menu = {
        {"open_dial", "打开转盘", true, ""},
        {"settings", "设置…", true, "CmdOrCtrl+,"},
        {"tutorial", "教程", true, ""},
        {"quit", "退出", true, ""},
    };
    EXPECT_EQ(lines(app_menu_items()), lines(app_menu));

    for (const bool listening : {true, false}) {
        const std::vector<MenuItem> tray = {
            {"gesture_status", listening ? "手势监听中" : "手势未在工作 — 点此授权", true, ""},
            {},
            {"open_dial", "打开转盘", true, ""},
            {"settings", "设置…", true, "CmdOrCtrl+,"},
            {"tutorial", "教程", true, ""},
            {},
            {"quit", "退出", true, ""},
        };
        EXPECT_EQ(lines(tray_menu_items(listening)), lines(tray));
    }
    EXPECT_EQ(tray_tooltip(true), "GyroLune · 画一笔，直达动作");
    EXPECT_EQ(tray_tooltip(false), "GyroLune · 手势未在工作（缺少授权）");
    // A Wayland session has nothing to grant: the tray names the session, not a missing grant.
    EXPECT_EQ(tray_menu_items(false, true)[0].text, "Wayland 会话：全局手势用不了 — 点此查看");
    EXPECT_EQ(tray_tooltip(false, true), "GyroLune · Wayland 会话：转盘可用，全局手势用不了");
    EXPECT_EQ(tray_tooltip(true, true), tray_tooltip(true, false));
}

// A started application with the menu handler, the close handler and the reopen handler installed
// as process start installs them.
struct Started : SetupRig {
    Started() {
        settings::Settings s = settings::default_settings();
        s.tutorialCompleted = true;
        config.write_settings(s);
        EXPECT_TRUE(run().ok());
        host().set_menu_handler(
            [this](const std::string& id) { on_tray_menu_event(app.handle, app.services, id); });
        host().set_close_handler([this](const std::string& w) { on_window_close(app.handle, w); });
        host().set_reopen_handler([this] { on_reopen(app.handle, app.services); });
    }
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const char* w : {"main", "settings", "tutorial"})
            if (visible(w)) out.emplace_back(w);
        return out;
    }
    ConfigHome config;
};

TEST(Menus, EveryItemIdDoesWhatItSays) {
    struct Case {
        const char* id;
        std::vector<std::string> shown;
        std::optional<int> exit_code;
    };
    const std::vector<Case> cases = {
        {"settings", {"settings"}, std::nullopt},
        {"gesture_status", {"settings"}, std::nullopt},
        {"tutorial", {"tutorial"}, std::nullopt},
        {"open_dial", {"main"}, std::nullopt},
        {"quit", {}, 0},
        {"Settings", {}, std::nullopt},
        {"", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("id \"") + c.id + "\"");
        Started a;
        ASSERT_TRUE(a.shown().empty());
        a.host().click_menu(c.id);
        a.app.platform.settle();
        EXPECT_EQ(a.shown(), c.shown);
        EXPECT_EQ(a.host().exit_code(), c.exit_code);
        if (std::string_view(c.id) == "open_dial") {
            EXPECT_EQ(a.app.state.overlay_state.get(), app::kOverlayDial);
        }
        if (std::string_view(c.id) == "settings") {
            // The page learns which surface opened, in its own window.
            EXPECT_EQ(a.host().events_to("settings").back().event, "surface-opened");
        }
    }
}

TEST(Menus, QuitEndsWithZeroWhileTheDialIsShown) {
    Started a;
    a.host().click_menu("open_dial");
    ASSERT_TRUE(a.visible("main"));
    a.host().click_menu("quit");
    EXPECT_EQ(a.host().exit_code(), 0);
}

TEST(Menus, AClosedWindowIsOnlyHidden) {
    Started a;
    a.host().click_menu("tutorial");
    ASSERT_TRUE(a.visible("tutorial"));
    a.host().clear_records();
    const settings::Settings before = a.app.state.settings.get();
    a.host().request_close("tutorial");
    EXPECT_FALSE(a.visible("tutorial"));
    ASSERT_FALSE(a.host().calls_to("tutorial").empty());
    EXPECT_EQ(a.host().calls_to("tutorial").back().op, "hide");
    // Closing marks nothing: the stored settings are as they were.
    EXPECT_EQ(a.app.state.settings.get(), before);
    // The window is still there to be shown again.
    a.host().click_menu("tutorial");
    EXPECT_TRUE(a.visible("tutorial"));

    // Closing the dial's window hides it plainly: the overlay's mode stays as it was.
    a.host().click_menu("open_dial");
    ASSERT_EQ(a.app.state.overlay_state.get(), app::kOverlayDial);
    a.host().request_close("main");
    EXPECT_FALSE(a.visible("main"));
    EXPECT_EQ(a.app.state.overlay_state.get(), app::kOverlayDial);
}

TEST(Menus, OpeningTheApplicationAgainShowsTheSettings) {
    Started a;
    a.host().click_menu("tutorial");
    a.host().reopen();
    EXPECT_EQ(a.shown(), (std::vector<std::string>{"settings"}));
    EXPECT_FALSE(a.host().exit_code().has_value());
}

// What another launch asks for: the summon shortcut's toggle for toggle-dial (a second one
// dismisses the dial), the menus' items for the others.
TEST(Menus, ALaunchRequestDoesWhatItsOptionSays) {
    struct Case {
        const char* request;
        std::vector<std::string> shown;
        std::optional<int> exit_code;
    };
    const std::vector<Case> cases = {
        {"toggle-dial", {"main"}, std::nullopt},
        {"settings", {"settings"}, std::nullopt},
        {"tutorial", {"tutorial"}, std::nullopt},
        {"quit", {}, 0},
        // The menus' own ids and other names are not requests.
        {"open_dial", {}, std::nullopt},
        {"toggle_dial", {}, std::nullopt},
        {"", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("request \"") + c.request + "\"");
        Started a;
        // The overlay's page listens (a running instance's has long since).
        ASSERT_TRUE(a.app.call("page_ready").ok());
        std::vector<unsigned long> toggles;
        const OverlayToggle toggle = [&](app::AppHandle& on, unsigned long time) {
            toggles.push_back(time);
            surfaces::toggle_overlay(on, a.app.services, time);
        };
        on_launch_request(a.app.handle, a.app.services, toggle, c.request, 7);
        a.app.platform.settle();
        EXPECT_EQ(a.shown(), c.shown);
        EXPECT_EQ(a.host().exit_code(), c.exit_code);
        if (std::string_view(c.request) != "toggle-dial") {
            EXPECT_TRUE(toggles.empty());
            continue;
        }
        EXPECT_EQ(a.app.state.overlay_state.get(), app::kOverlayDial);
        on_launch_request(a.app.handle, a.app.services, toggle, c.request, 8);
        a.app.platform.settle();
        EXPECT_TRUE(a.shown().empty()) << "a second call dismisses the dial";
        EXPECT_EQ(toggles, (std::vector<unsigned long>{7, 8}));
    }
}

TEST(Menus, RefreshShowsTheValueAndLeavesTrayStatusAlone) {
    Started a;
    app::TrayStatus* tray = a.app.state.tray_status();
    ASSERT_NE(tray, nullptr);
    ASSERT_FALSE(tray->listening.get());
    const int images = a.host().tray_icon_count();

    refresh_tray_status(a.app.handle, true);
    EXPECT_EQ(a.host().tray_texts().at("gesture_status"), "手势监听中");
    EXPECT_EQ(a.host().tray_title(), "GyroLune · 画一笔，直达动作");
    EXPECT_EQ(a.host().tray_icon(), builtin_tray_icons().listening);
    EXPECT_TRUE(a.host().tray_icon_is_template());
    EXPECT_EQ(a.host().tray_icon_count(), images + 1);
    EXPECT_FALSE(tray->listening.get()) << "the watcher keeps the value, not the refresh";

    refresh_tray_status(a.app.handle, false);
    EXPECT_EQ(a.host().tray_texts().at("gesture_status"), "手势未在工作 — 点此授权");
    EXPECT_EQ(a.host().tray_title(), "GyroLune · 手势未在工作（缺少授权）");
    EXPECT_EQ(a.host().tray_icon(), builtin_tray_icons().not_listening);

    // A listening image that does not decode keeps the old image, silently.
    TrayIcons broken = builtin_tray_icons();
    broken.listening[20] ^= 0x55;
    refresh_tray_status(a.app.handle, true, broken);
    EXPECT_EQ(a.host().tray_texts().at("gesture_status"), "手势监听中");
    EXPECT_EQ(a.host().tray_icon(), builtin_tray_icons().not_listening);
    EXPECT_TRUE(a.errors.empty());
}

TEST(Menus, RefreshBeforeTheItemExistsChangesNothing) {
    testing::SurfacesApp app;
    refresh_tray_status(app.handle, true);
    EXPECT_TRUE(app.host().tray_texts().empty());
    EXPECT_EQ(app.host().tray_icon_count(), 0);
    EXPECT_EQ(app.host().tray_title(), "");
}

TEST(Menus, AListeningFlipReachesTheMenuBarItemWithinOneWatcherPeriod) {
    Started a;
    ASSERT_TRUE(static_cast<bool>(a.refresh));
    platform::FakeClock& clock = a.app.platform.fake_clock();
    clock.set_mode(platform::FakeClock::Mode::manual);
    gesture::LISTENING = false;
    std::vector<std::string> lines;
    std::mutex lines_mu;
    std::jthread watcher([&](std::stop_token stop) {
        gesture::gesture_listening_watcher(
            a.app.handle, a.refresh,
            [&](std::string_view line) {
                std::lock_guard g(lines_mu);
                lines.emplace_back(line);
            },
            stop);
    });
    // Moves the clock on by `d` and waits until the watcher has made its check and sleeps again.
    const auto tick = [&](std::chrono::milliseconds d) {
        ASSERT_TRUE(clock.wait_for_sleepers(1));
        const std::size_t sleeps = clock.sleeps().size();
        clock.advance(d);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (clock.sleeps().size() == sleeps && std::chrono::steady_clock::now() < give_up)
            std::this_thread::yield();
        ASSERT_EQ(clock.sleeps().size(), sleeps + 1);
        a.host().drain();
    };

    tick(gesture::kWatchFirstDelay);
    EXPECT_EQ(a.host().tray_texts().count("gesture_status"), 0u) << "no change, no refresh";

    gesture::LISTENING = true;
    tick(gesture::kWatchInterval);
    EXPECT_EQ(a.host().tray_texts().at("gesture_status"), "手势监听中");
    EXPECT_EQ(a.host().tray_title(), tray_tooltip(true));
    EXPECT_EQ(a.host().tray_icon(), builtin_tray_icons().listening);

    gesture::LISTENING = false;
    tick(gesture::kWatchInterval);
    EXPECT_EQ(a.host().tray_texts().at("gesture_status"), "手势未在工作 — 点此授权");
    EXPECT_EQ(a.host().tray_title(), tray_tooltip(false));
    EXPECT_EQ(a.host().tray_icon(), builtin_tray_icons().not_listening);
    {
        std::lock_guard g(lines_mu);
        EXPECT_EQ(lines, (std::vector<std::string>{"gesture listening changed -> true",
                                                   "gesture listening changed -> false"}));
    }

    watcher.request_stop();
    clock.release_all();
}

}  // namespace
}  // namespace gyrolune::shell
