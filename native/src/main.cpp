// The process entry: builds GyroLune on the Linux platform with the embedded page and runs it until
// it exits (0 after an orderly quit, 101 when it cannot start).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "actions/action_id.h"
#include "actions/editor_commands.h"
#include "actions/run_action.h"
#include "actions/run_commands.h"
#include "app/commands.h"
#include "app/context.h"
#include "app/diagnostics.h"
#include "app/menus.h"
#include "app/page_assets.h"
#include "app/permissions.h"
#include "app/setup.h"
#include "app/start.h"
#include "gesture/event_tap.h"
#include "gesture/stroke_dispatch_events.h"
#include "gesture/stroke_dispatch_watch.h"
#include "platform/application.h"
#include "platform/event_source.h"
#include "platform/login_item.h"
#include "platform/permissions.h"
#include "platform/session.h"
#include "platform/system.h"
#include "surfaces/commands.h"
#include "surfaces/ink.h"
#include "surfaces/launch_hud.h"
#include "surfaces/services.h"
#include "surfaces/surfaces.h"

int main() {
    using namespace gyrolune;

    // The platform pieces the handlers, commands and threads use. They live in main's frame, which
    // the process ends in without unwinding, so threads still running never meet them destroyed.
    surfaces::Services surface_services;
    std::unique_ptr<platform::System> system;
    std::unique_ptr<platform::Session> session;
    const std::unique_ptr<platform::Permissions> permissions = platform::build_permissions();
    const std::unique_ptr<platform::LoginItemHost> login_item = platform::build_login_item_host();
    app::access_services() = {permissions.get(), login_item.get()};

    // Applications are desktop entries here: "app:" ids name .desktop files.
    actions::set_app_form(actions::AppForm::desktop_entry);

    app::Startup startup;
    startup.register_commands = [&](app::CommandTable& table) {
        table = app::build_command_table();
        surfaces::register_commands(table, surface_services);
        surfaces::register_launch_hud_command(table, surface_services);
        actions::register_commands(table, surface_services);
        actions::register_editor_commands(table, surface_services);
    };
    startup.toggle_overlay = [&](app::AppHandle& app, unsigned long event_time) {
        surfaces::toggle_overlay(app, surface_services, event_time);
    };
    startup.build_context = [] { return app::check_context(app::embedded_manifest()); };
    startup.build_application = platform::build_application;
    startup.setup = [&](app::AppHandle& app) {
        // The system services and the session need the display the application has opened.
        system = platform::build_system();
        session = platform::build_session(system->tools());
        surface_services.system = system.get();
        surface_services.session = session.get();

        app::SetupServices services;
        services.surfaces = &surface_services;
        services.permissions = permissions.get();
        services.watch_listening = [](app::AppHandle& a, app::TrayRefresh refresh) {
            gesture::watch_gesture_listening(a, std::move(refresh));
        };
        services.debug_run = [&](app::AppHandle& a) { app::debug_run(a, surface_services); };
        services.open_debug_surfaces = [](app::AppHandle& a, std::string list) {
            app::start_debug_open_surfaces(a, std::move(list));
        };
        services.start_stroke_listener = [&](app::AppHandle& a) {
            gesture::StrokeServices strokes;
            strokes.ink = surfaces::make_ink_surface(surface_services);
            strokes.run_action = [&](app::AppHandle& on, const std::string& action) {
                return actions::run_action(on, surface_services, action);
            };
            gesture::start(gesture::make_stroke_handler(a, std::move(strokes)),
                           platform::build_event_source(), a.platform.clock());
        };
        return app::setup_application(app, services);
    };
    startup.on_menu_event = [&](app::AppHandle& app, const std::string& id) {
        app::on_tray_menu_event(app, surface_services, id);
    };
    startup.on_window_close = app::on_window_close;
    startup.on_reopen = [&](app::AppHandle& app) { app::on_reopen(app, surface_services); };
    startup.exit_process = [](int code) {
        std::fflush(nullptr);
        std::exit(code);
    };
    return app::run_gyrolune(std::move(startup));
}
