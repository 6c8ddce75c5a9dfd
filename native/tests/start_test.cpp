// Process start on the fake platform: the failures that end it with code 101, the start-up thread,
// the records before setup, the handlers installed on the application.
#include <gtest/gtest.h>
#include <pthread.h>

#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "settings/defaults.h"
#include "shell/start.h"
#include "support/log_env.h"
#include "support/shell_app.h"

namespace gyrolune::shell {
namespace {

using platform::FakeApplication;
using testing::TempHome;

// A start on the fake platform; `app` is the application while it runs.
struct FakeStart {
    Startup startup;
    FakeApplication* app = nullptr;
    int applications_built = 0;
    int setups_run = 0;

    FakeStart() {
        startup.register_commands = [](app::CommandTable& table) {
            register_every_command(table, testing::no_services());
        };
        startup.build_context = [] { return Result<platform::Manifest>(testing::test_manifest()); };
        startup.setup = [](app::AppHandle&) { return ok_status(); };
        startup.toggle_overlay = [](app::AppHandle&, unsigned long) {};
        startup.on_menu_event = [](app::AppHandle&, const std::string&) {};
        startup.on_window_close = [](app::AppHandle&, const std::string&) {};
        startup.on_reopen = [](app::AppHandle&) {};
        startup.build_application =
            [this](const platform::Manifest& m) -> Result<std::unique_ptr<platform::Application>> {
            ++applications_built;
            auto built = std::make_unique<FakeApplication>(m);
            app = built.get();
            return std::unique_ptr<platform::Application>(std::move(built));
        };
    }

    // Runs the start with `setup` as the setup routine.
    int run(SetupRoutine setup) {
        startup.setup = [this, setup](app::AppHandle& handle) {
            ++setups_run;
            return setup(handle);
        };
        return run_gyrolune(startup);
    }
};

TEST(Start, EachStartFailureExitsWith101AndOneLineOnStandardError) {
    struct Case {
        const char* what;
        std::function<void(Startup&)> break_it;
        std::string line;
        int applications_built;
    };
    const std::vector<Case> cases = {
        {"start-up thread cannot be created",
         [](Startup& s) {
             s.run_on_startup_thread = [](std::size_t, std::function<void()>) -> Status {
                 return fail("资源暂时不可用（EAGAIN）");
             };
         },
         "GyroLune: unable to create thread with 8MiB stack: 资源暂时不可用（EAGAIN）\n", 0},
        {"context fails to build",
         [](Startup& s) {
             s.build_context = [] {
                 return Result<platform::Manifest>(fail("page table is corrupt"));
             };
         },
         "GyroLune: failed to create the generated application context: page table is corrupt\n",
         0},
        {"application fails to build",
         [](Startup& s) {
             s.build_application =
                 [](const platform::Manifest&) -> Result<std::unique_ptr<platform::Application>> {
                 return fail("cannot open display :99");
             };
         },
         "GyroLune: error building GyroLune: cannot open display :99\n", 0},
        {"setup fails", [](Startup&) {},
         "GyroLune: setup failed: menu-bar item could not be created\n", 1},
    };
    for (const Case& c : cases) {
        TempHome home;
        FakeStart start;
        c.break_it(start.startup);
        ::testing::internal::CaptureStderr();
        const int code = start.run(
            [](app::AppHandle&) -> Status { return fail("menu-bar item could not be created"); });
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << c.what;
        EXPECT_EQ(code, 101) << c.what;
        EXPECT_EQ(start.applications_built, c.applications_built) << c.what;
        EXPECT_FALSE(std::filesystem::exists(home.log_file()))
            << c.what << ": nothing reaches the app log";
        EXPECT_FALSE(std::filesystem::exists(home.root() / ".config"))
            << c.what << ": no settings are written";
    }
}

TEST(Start, TheContextIsBuiltOnAStartUpThreadWithAnEightMiBStack) {
    FakeStart start;
    std::thread::id built_on;
    std::size_t stack = 0;
    start.startup.build_context = [&] {
        built_on = std::this_thread::get_id();
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstacksize(&attr, &stack);
            pthread_attr_destroy(&attr);
        }
        return Result<platform::Manifest>(testing::test_manifest());
    };
    EXPECT_EQ(start.run([](app::AppHandle& app) {
        app.host().exit(0);
        return ok_status();
    }),
              0);
    EXPECT_NE(built_on, std::this_thread::get_id());
    EXPECT_GE(stack, kStartupThreadStackBytes);
    EXPECT_EQ(kStartupThreadStackBytes, 8388608u);
}

TEST(Start, SizedThreadReportsTheSystemErrorWhenItCannotStart) {
    bool ran = false;
    const Status s = run_on_sized_thread(~std::size_t(0) / 2, [&] { ran = true; });
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(ran);
    EXPECT_NE(s.error().find("（E"), std::string::npos) << s.error();
}

TEST(Start, RecordsHoldTheirInitialValuesWhenSetupBegins) {
    FakeStart start;
    const int code = start.run([](app::AppHandle& app) {
        app::AppState& s = app.state;
        EXPECT_EQ(s.settings.get(), settings::default_settings());
        EXPECT_FALSE(s.shortcut_registration.get());
        EXPECT_EQ(s.surface_history.get(), std::nullopt);
        EXPECT_FALSE(s.launch_hud_shown.get());
        EXPECT_EQ(s.summon_anchor.get(), std::nullopt);
        EXPECT_EQ(s.overlay_state.get(), app::kOverlayNothing);
        EXPECT_EQ(s.dial_context.get(), std::nullopt);
        EXPECT_FALSE(s.dial_focus_taken.get());
        EXPECT_EQ(s.pending_update.get(), std::nullopt);
        EXPECT_EQ(s.tray_status(), nullptr) << "TrayStatus is setup's to register";
        EXPECT_EQ(app.manifest.version, "0.1.0");
        app.host().exit(0);
        return ok_status();
    });
    EXPECT_EQ(start.setups_run, 1);
    EXPECT_EQ(code, 0) << "an orderly quit ends with 0";
}

TEST(Start, HandlersAreInstalledBeforeSetupRuns) {
    FakeStart start;
    int toggles = 0;
    unsigned long toggle_time = 0;
    start.startup.toggle_overlay = [&](app::AppHandle&, unsigned long time) {
        ++toggles;
        toggle_time = time;
    };
    std::vector<std::string> requests;
    start.startup.on_request = [&](app::AppHandle&, const std::string& name) {
        requests.push_back(name);
    };
    start.run([&](app::AppHandle& app) {
        FakeApplication& fake = *start.app;
        auto reply = fake.fake_host().invoke(platform::kMainWindow, "update_supported");
        EXPECT_TRUE(reply->answered() && reply->result().ok()) << "the dispatcher answers commands";

        const platform::Accelerator summon{.shift = true, .super = true, .code = "KeyD"};
        EXPECT_TRUE(app.platform.shortcut().register_shortcut(summon).ok());
        fake.fake_shortcut().press(summon, platform::KeyState::pressed, 42);
        fake.fake_shortcut().press(summon, platform::KeyState::released, 43);
        EXPECT_EQ(toggles, 1) << "a press toggles, the release does not";
        EXPECT_EQ(toggle_time, 42u);
        fake.fake_shortcut().press(summon, platform::KeyState::pressed, 44);
        EXPECT_EQ(toggles, 2);

        // Another launch's request reaches the request handler by its name.
        EXPECT_TRUE(fake.request("toggle-dial"));
        EXPECT_EQ(requests, (std::vector<std::string>{"toggle-dial"}));
        return ok_status();
    });
    EXPECT_EQ(start.setups_run, 1);
}

TEST(Start, TheHandleCarriesTheFormOfApplicationIdsTheCompositionChose) {
    for (const actions::AppForm form :
         {actions::AppForm::bundle, actions::AppForm::desktop_entry}) {
        FakeStart start;
        start.startup.app_form = form;
        std::optional<actions::AppForm> seen;
        start.run([&](app::AppHandle& app) {
            seen = app.app_form;
            app.host().exit(0);
            return ok_status();
        });
        EXPECT_EQ(seen, form);
    }
}

TEST(StartDeathTest, AMissingHookStopsTheStartAndNamesIt) {
    const std::vector<std::pair<std::function<void(Startup&)>, std::string>> cases = {
        {[](Startup& s) { s.setup = nullptr; }, "start was given no setup routine"},
        {[](Startup& s) { s.toggle_overlay = nullptr; }, "start was given no overlay toggle"},
        {[](Startup& s) { s.register_commands = nullptr; }, "start was given no command registry"},
        {[](Startup& s) { s.on_reopen = nullptr; }, "start was given no reopen handler"},
    };
    for (const auto& [drop, message] : cases) {
        FakeStart start;
        drop(start.startup);
        EXPECT_DEATH(run_gyrolune(start.startup), message);
    }
}

TEST(StartDeathTest, TrayStatusIsRegisteredOnceBySetup) {
    app::AppState state;
    app::TrayStatus& tray = state.register_tray_status("gesture_status", true);
    EXPECT_EQ(state.tray_status(), &tray);
    EXPECT_EQ(tray.status_item, "gesture_status");
    EXPECT_TRUE(tray.listening.get());
    EXPECT_DEATH(state.register_tray_status("gesture_status", false),
                 "TrayStatus is already registered");
}

}  // namespace
}  // namespace gyrolune::shell
