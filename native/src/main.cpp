// The process entry: builds GyroLune on the Linux platform with the embedded page and runs it until
// it exits (0 after an orderly quit, 101 when it cannot start).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "actions/action_id.h"
#include "app/services.h"
#include "gesture/event_tap.h"
#include "gesture/stroke_dispatch_events.h"
#include "gesture/stroke_dispatch_watch.h"
#include "platform/application.h"
#include "platform/event_source.h"
#include "platform/login_item.h"
#include "platform/permissions.h"
#include "platform/session.h"
#include "platform/system.h"
#include "runner/run_action.h"
#include "runner/editor_commands.h"
#include "runner/run_commands.h"
#include "shell/commands.h"
#include "shell/context.h"
#include "shell/diagnostics.h"
#include "shell/menus.h"
#include "shell/page_assets.h"
#include "shell/permissions.h"
#include "shell/setup.h"
#include "shell/start.h"
#include "surfaces/commands.h"
#include "surfaces/ink.h"
#include "surfaces/launch_hud.h"
#include "surfaces/surfaces.h"

int main() {
    using namespace gyrolune;

    // The platform pieces the handlers, commands and threads use. They live in main's frame, which
    // the process ends in without unwinding, so threads still running never meet them destroyed.
    app::Services surface_services;
    std::unique_ptr<platform::System> system;
    std::unique_ptr<platform::Session> session;
    const std::unique_ptr<platform::Permissions> permissions = platform::build_permissions();
    const std::unique_ptr<platform::LoginItemHost> login_item = platform::build_login_item_host();
    shell::access_services() = {permissions.get(), login_item.get()};

    // Applications are desktop entries here: "app:" ids name .desktop files.
    actions::set_app_form(actions::AppForm::desktop_entry);

    shell::Startup startup;
    startup.register_commands = [&](app::CommandTable& table) {
        table = shell::build_command_table();
        surfaces::register_commands(table, surface_services);
        surfaces::register_launch_hud_command(table, surface_services);
        runner::register_commands(table, surface_services);
        runner::register_editor_commands(table, surface_services);
    };
    startup.toggle_overlay = [&](app::AppHandle& app, unsigned long event_time) {
        surfaces::toggle_overlay(app, surface_services, event_time);
    };
    startup.build_context = [] { return shell::check_context(shell::embedded_manifest()); };
    startup.build_application = platform::build_application;
    startup.setup = [&](app::AppHandle& app) {
        // The system services and the session need the display the application has opened.
        system = platform::build_system();
        session = platform::build_session(system->tools());
        surface_services.system = system.get();
        surface_services.session = session.get();

        shell::SetupServices services;
        services.surfaces = &surface_services;
        services.permissions = permissions.get();
        services.watch_listening = [](app::AppHandle& a, shell::TrayRefresh refresh) {
            gesture::watch_gesture_listening(a, std::move(refresh));
        };
        services.debug_run = [&](app::AppHandle& a) { shell::debug_run(a, surface_services); };
        services.open_debug_surfaces = [](app::AppHandle& a, std::string list) {
            shell::start_debug_open_surfaces(a, std::move(list));
        };
        services.start_stroke_listener = [&](app::AppHandle& a) {
            gesture::StrokeServices strokes;
            strokes.ink = surfaces::make_ink_surface(surface_services);
            strokes.run_action = [&](app::AppHandle& on, const std::string& action) {
                return runner::run_action(on, surface_services, action);
            };
            gesture::start(gesture::make_stroke_handler(a, std::move(strokes)),
                           platform::build_event_source(), a.platform.clock());
        };
        return shell::setup_application(app, services);
    };
    startup.on_menu_event = [&](app::AppHandle& app, const std::string& id) {
        shell::on_tray_menu_event(app, surface_services, id);
    };
    startup.on_window_close = shell::on_window_close;
    startup.on_reopen = [&](app::AppHandle& app) { shell::on_reopen(app, surface_services); };
    startup.exit_process = [](int code) {
        std::fflush(nullptr);
        std::exit(code);
    };
    return shell::run_gyrolune(std::move(startup));
}
