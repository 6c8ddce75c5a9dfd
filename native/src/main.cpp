// The process entry: reads the command line (shell/command_line.h), hands a request to the running
// instance when there is one, and otherwise builds GyroLune on the Linux platform with the embedded
// page and runs it until it exits (0 after an orderly quit, 101 when it cannot start). Two
// arguments make it something else, before anything is built: the start probe of an update
// (--probe-start) and the guard of an update's first start (--guard-update FOLDER PID READY_FD).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "actions/action_id.h"
#include "app/events.h"
#include "app/services.h"
#include "gesture/event_tap.h"
#include "gesture/stroke_dispatch_events.h"
#include "gesture/stroke_dispatch_watch.h"
#include "glass/native_glass.h"
#include "log/log.h"
#include "platform/application.h"
#include "platform/event_source.h"
#include "platform/login_item.h"
#include "platform/permissions.h"
#include "platform/session.h"
#include "platform/single_instance.h"
#include "platform/system.h"
#include "platform/updates.h"
#include "runner/run_action.h"
#include "settings_store/store.h"
#include "shell/command_line.h"
#include "shell/command_registry.h"
#include "shell/context.h"
#include "shell/diagnostics.h"
#include "shell/menus.h"
#include "shell/page_assets.h"
#include "shell/permissions.h"
#include "shell/setup.h"
#include "shell/start.h"
#include "shell/update_commands.h"
#include "surfaces/ink.h"
#include "surfaces/surfaces.h"
#include "system/installed_apps.h"
#include "system/user_dirs.h"
#include "updates/rollback.h"

#if defined(__SANITIZE_ADDRESS__)
#define GYROLUNE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GYROLUNE_LEAK_CHECK 1
#endif
#endif
#ifndef GYROLUNE_LEAK_CHECK
#define GYROLUNE_LEAK_CHECK 0
#endif
#if GYROLUNE_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The update trust. The shipped program takes its endpoint and key from the build settings and
// trusts the system's certificate authorities; only the end-to-end test's own executable, which is
// never installed, is built to read a test endpoint, key and authority from its environment.
struct UpdateTrust {
    std::string authority;  // a PEM file trusted in place of the system's authorities
};

// The probe mode: the context must pass the checks a start makes, then the platform checks the
// rest.
int probe_start() {
    auto context = gyrolune::shell::check_context(gyrolune::shell::embedded_manifest());
    if (!context.ok()) {
        std::fputs(("GyroLune: " + context.error() + "\n").c_str(), stderr);
        return 1;
    }
    return gyrolune::platform::answer_start_probe({context->assets, context->asset_count});
}

// The guard mode: its folder, process id and descriptor, then the platform's guard; exit code 2
// when the values are not a folder and two numbers.
int guard_mode(int argc, char** argv) {
    char* end = nullptr;
    const long pid = argc == 5 ? std::strtol(argv[3], &end, 10) : 0;
    const bool pid_ok = end != nullptr && *end == '\0' && pid > 1;
    const long fd = argc == 5 ? std::strtol(argv[4], &end, 10) : -1;
    if (!pid_ok || *end != '\0' || fd < 0 || fd > 1024) {
        std::fputs("GyroLune: --guard-update FOLDER PID READY_FD\n", stderr);
        return 2;
    }
    return gyrolune::platform::run_update_guard(argv[2], pid, static_cast<int>(fd));
}

// Writes `text` whole and ends with `code`.
int print_and_end(std::FILE* stream, const std::string& text, int code) {
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
    return code;
}

#ifdef GYROLUNE_TEST_UPDATE_TRUST
std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
UpdateTrust update_trust(gyrolune::platform::Manifest& manifest) {
    if (const std::string endpoint = env_or_empty("GYROLUNE_TEST_UPDATE_ENDPOINT");
        !endpoint.empty())
        manifest.updater.endpoints = {endpoint};
    if (const std::string key = env_or_empty("GYROLUNE_TEST_UPDATE_PUBKEY"); !key.empty())
        manifest.updater.pubkey = key;
    return {env_or_empty("GYROLUNE_TEST_UPDATE_CA")};
}
// With GYROLUNE_TEST_UPDATE_INSTALL set, the start-up check installs what it found, as the
// settings window's banner would; a refusal is logged as "test install: {reply}", and the check
// and the install are tried again 2 seconds later, so one run can be offered release after release.
bool start_test_install(gyrolune::app::AppHandle& app, const gyrolune::shell::UpdateServices& s) {
    if (std::getenv("GYROLUNE_TEST_UPDATE_INSTALL") == nullptr) return false;
    std::thread([&app, s] {
        gyrolune::shell::startup_update_check(app, s);
        for (;;) {
            if (app.state.pending_update.get()) {
                auto reply = gyrolune::shell::install_update(app, s);
                if (!reply.ok()) gyrolune::gesture::log_line("test install: " + reply.error());
            }
            app.platform.clock().sleep_for(std::chrono::seconds(2));
            (void)gyrolune::shell::fetch_update(app, s);
        }
    }).detach();
    return true;
}
#else
bool start_test_install(gyrolune::app::AppHandle&, const gyrolune::shell::UpdateServices&) {
    return false;
}
UpdateTrust update_trust(gyrolune::platform::Manifest&) {
    return {};
}
#endif

// How long the end of the process waits for the stroke listener's thread.
constexpr std::chrono::milliseconds kListenerStopWait{300};

// Ends the process with `code` after flushing what it wrote, without running the static
// destructors (or the atexit handlers) that threads still running would meet. The sanitized
// build first runs the leak check that would have run at exit.
[[noreturn]] void end_process(int code) {
    std::fflush(nullptr);
#if GYROLUNE_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gyrolune;
    // The command line first: what only prints opens no display, reads no settings, writes no log.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const shell::CommandLine line = shell::read_command_line(args);
    switch (line.mode) {
        case shell::CommandLine::Mode::help:
            return print_and_end(stdout, shell::usage_text(), 0);
        case shell::CommandLine::Mode::version:
            return print_and_end(stdout, shell::version_text(shell::embedded_manifest().version),
                                 0);
        case shell::CommandLine::Mode::refused:
            return print_and_end(stderr, line.refusal, 1);
        case shell::CommandLine::Mode::probe_start:
            return probe_start();
        case shell::CommandLine::Mode::guard_update:
            return guard_mode(argc, argv);
        case shell::CommandLine::Mode::run:
            break;
    }
    // A running instance takes the request and this start ends; --quit never starts one.
    switch (platform::claim_single_instance(shell::embedded_manifest().bundle_id,
                                            shell::kRequestNames, shell::request_name(line.request),
                                            line.request == shell::LaunchRequest::quit)) {
        case platform::InstanceClaim::handed_over:
            return 0;
        case platform::InstanceClaim::not_running:
            return print_and_end(stderr, std::string(shell::kNotRunningText) + "\n", 1);
        case platform::InstanceClaim::first:
        case platform::InstanceClaim::unavailable:
            break;
    }

    // The platform pieces the handlers, commands and threads use. They live in main's frame, which
    // the process ends in without unwinding, so threads still running never meet them destroyed.
    shell::CommandServices commands;
    app::Services& surface_services = commands.surfaces;
    std::unique_ptr<platform::System> system;
    std::unique_ptr<platform::Session> session;
    std::unique_ptr<platform::FileWatch> settings_watch;
    std::optional<glass::NativeGlass> native_glass;
    std::unique_ptr<gesture::StrokeListener> stroke_listener;
    const std::unique_ptr<platform::Permissions> permissions = platform::build_permissions();
    const std::unique_ptr<platform::LoginItemHost> login_item = platform::build_login_item_host();
    commands.access = {permissions.get(), login_item.get()};

    platform::Manifest context = shell::embedded_manifest();
    const UpdateTrust trust = update_trust(context);
    const std::unique_ptr<platform::UpdateTransport> update_transport =
        platform::build_update_transport(trust.authority);
    const std::unique_ptr<platform::ProgramImage> program_image = platform::build_program_image();
    shell::UpdateServices& update_services = commands.updates;
    update_services.transport = update_transport.get();
    update_services.image = program_image.get();
    // An update that did not start was put back by its guard: this start tells the user, once.
    const auto program_path = program_image->program_path();
    if (program_path.ok()) {
        if (auto notice = updates::take_rollback_notice(program_path.value()))
            shell::tell_rolled_back_update(update_services, *notice, context.version);
    }

    shell::Startup startup;
    // Applications are desktop entries here: "app:" ids name .desktop files.
    startup.app_form = actions::AppForm::desktop_entry;
    startup.register_commands = [&](app::CommandTable& table) {
        shell::register_every_command(table, commands);
    };
    const shell::OverlayToggle startup_toggle = [&](app::AppHandle& app, unsigned long event_time) {
        surfaces::toggle_overlay(app, surface_services, event_time);
    };
    startup.toggle_overlay = startup_toggle;
    startup.build_context = [&] { return shell::check_context(context); };
    startup.build_application = platform::build_application;
    startup.setup = [&](app::AppHandle& app) {
        // The system services and the session need the display the application has opened.
        system = platform::build_system();
        session = platform::build_session(system->tools(), [&system] {
            return system::named_folder(*system, "PICTURES", "~/Pictures");
        });
        surface_services.system = system.get();
        surface_services.session = session.get();
        native_glass.emplace(app.platform.glass());
        // The pages switch between native glass and their opaque look when the desktop does.
        app.platform.glass().on_change([&app] { app::emit_glass_changed(app.host()); });
        commands.glass = &*native_glass;
        surface_services.clear_glass = [&](std::string_view window) {
            native_glass->clear(window);
        };
        shell::SetupServices services;
        services.surfaces = &surface_services;
        services.permissions = permissions.get();
        services.watch_listening = [](app::AppHandle& a, shell::TrayRefresh refresh) {
            gesture::watch_gesture_listening(a, std::move(refresh));
        };
        services.debug_run = [&](app::AppHandle& a) { shell::debug_run(a, surface_services); };
        services.startup_update_check = [&](app::AppHandle& a) {
            if (!start_test_install(a, update_services))
                shell::start_startup_update_check(a, update_services);
        };
        services.open_debug_surfaces = [](app::AppHandle& a, std::string list) {
            shell::start_debug_open_surfaces(a, std::move(list));
        };
        services.watch_settings_file = [&](app::AppHandle& a) {
            settings_watch = settings_store::watch_settings_file(a, *system);
        };
        services.start_stroke_listener = [&](app::AppHandle& a) {
            gesture::StrokeServices strokes;
            strokes.ink = surfaces::make_ink_surface(surface_services);
            strokes.name_app = system::app_namer(system->apps());
            strokes.run_action = [&](app::AppHandle& on, const std::string& action) {
                return runner::run_action(on, surface_services, action);
            };
            stroke_listener = gesture::start(gesture::make_stroke_handler(a, std::move(strokes)),
                                             platform::build_event_source(), a.platform.clock());
        };
        const Status set_up = shell::setup_application(app, services);
        // This program has started: its start is confirmed (the guard of an update stands down) and
        // what the update kept beside it can go.
        if (set_up.ok() && program_path.ok()) updates::confirm_start(program_path.value());
        return set_up;
    };
    startup.on_menu_event = [&](app::AppHandle& app, const std::string& id) {
        shell::on_tray_menu_event(app, surface_services, id);
    };
    startup.on_window_close = shell::on_window_close;
    startup.on_reopen = [&](app::AppHandle& app) { shell::on_reopen(app, surface_services); };
    startup.on_request = [&](app::AppHandle& app, const std::string& request) {
        shell::on_launch_request(app, surface_services, startup_toggle, request, 0);
    };
    startup.exit_process = [&](int code) {
        // No tap is rebuilt from here on; the listener ends at once unless it is between two
        // attempts. The other threads (the update check asleep, a request under way) cannot be
        // joined: the process ends without the static destructors they would meet.
        if (stroke_listener) (void)stroke_listener->stop(kListenerStopWait);
        end_process(code);
    };
    return shell::run_gyrolune(std::move(startup));
}
