#include "shell/setup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "gesture/modifier.h"
#include "log/log.h"
#include "platform/permissions.h"
#include "recognizer/active.h"
#include "recognizer/gestures.h"
#include "settings_store/store.h"
#include "shell/diagnostics.h"
#include "shell/permissions.h"
#include "shell/summon_shortcut.h"
#include "surfaces/surfaces.h"

namespace gyrolune::shell {
namespace {

[[noreturn]] void missing(const char* what) {
    std::fprintf(stderr, "GyroLune: setup was given no %s\n", what);
    std::abort();
}

std::string_view flag(bool v) {
    return v ? "true" : "false";
}

// Steps 2 and 3: the settings from the file, repaired; written back only when the repair changed
// any of the fifteen fields. A failed write is dropped.
settings::Settings load_and_repair(app::AppHandle& app) {
    const settings::Settings loaded = settings_store::load_settings(app);
    settings::Settings repaired = settings_store::safe_settings(loaded.clone(), app.app_form);
    if (!(repaired == loaded)) (void)settings_store::persist_settings(app, repaired);
    return repaired;
}

void hide_windows(app::AppHandle& app, const app::Services& services) {
    for (std::string_view window : surfaces::kWindowOrder) {
        if (surfaces::window_exists(app, window)) surfaces::hide_window(app, services, window);
    }
}

}  // namespace

Status setup_application(app::AppHandle& app, const SetupServices& services) {
    if (services.surfaces == nullptr) missing("surfaces");
    if (services.permissions == nullptr) missing("permissions");
    if (!services.watch_listening) missing("listening watcher");
    if (!services.debug_run) missing("diagnostic run");
    if (!services.startup_update_check) missing("start-up update check");
    if (!services.open_debug_surfaces) missing("diagnostic surfaces");
    if (!services.start_stroke_listener) missing("stroke listener");
    const app::Services& surface_services = *services.surfaces;
    platform::Permissions& permissions = *services.permissions;

    // 1. Activation policy: on Linux the windows carry the skip-taskbar and skip-pager hints
    //    themselves and there is no dock entry to take away.

    // 2, 3. Load and repair, then follow what other programs write there.
    const settings::Settings current = load_and_repair(app);
    if (services.watch_settings_file) services.watch_settings_file(app);

    // 4. The diagnostic surface list.
    const std::optional<std::string> surface_list = debug_surface();

    // 5. The summon shortcut, only in a normal run.
    if (!surface_list) register_summon_shortcut(app, current.shortcut);

    // 6, 7. The gesture modifier and the recogniser with the recorded gestures.
    gesture::set_modifier(current.gestureModifier);
    recognizer::install(recognizer::custom_shapes_from_gestures(current.customGestures));

    // 8. Store.
    app.state.settings.set(current.clone());

    // 9. The application menu.
    if (Status s = install_app_menu(app); !s.ok()) return s;

    // 10. The menu-bar item for the listening value of this moment.
    const bool listening = permissions.accessibility() && permissions.input_monitoring();
    const bool wayland = permissions.session_facts().wayland;
    if (Status s = create_tray_item(app, listening, services.icons, services.print_error, wayland);
        !s.ok())
        return s;
    // The item exists from here on: creating it either succeeded or ended setup. It shows only
    // where the desktop has a tray.
    const std::optional<std::string> tray_missing = app.host().tray_missing();
    gesture::log_line("tray registered: " +
                      (tray_missing ? "false (" + *tray_missing + ")" : std::string(flag(true))));
    app.state.tray_presence.lock()->tray = !tray_missing;

    // 11. app::TrayStatus: the status line item and the value it shows.
    app.state.register_tray_status(std::string(kStatusItemId), listening);

    // 12. The listening watcher.
    const TrayIcons icons = services.icons;
    TrayRefresh refresh = [icons, wayland](app::AppHandle& a, bool value) {
        refresh_tray_status(a, value, icons, wayland);
    };
    services.watch_listening(app, std::move(refresh));

    // 13. All three windows hidden.
    hide_windows(app, surface_services);

    // 14. The diagnostic run (it starts only when GYROLUNE_DEBUG_RUN is set).
    services.debug_run(app);

    // 15. One decision: the update check, or the diagnostic surfaces (and nothing after them).
    if (surface_list) {
        services.open_debug_surfaces(app, *surface_list);
        return ok_status();
    }
    if (current.checkUpdates) services.startup_update_check(app);

    // Without a tray nothing on screen leads back here: say once how to reach GyroLune.
    if (tray_missing) tell_how_to_reach_without_tray(app);

    // 16. The tutorial, until it has been completed once.
    if (!current.tutorialCompleted) {
        (void)surfaces::show_named_surface(app, surface_services, surfaces::kTutorialSurface);
    }

    // 17. Preflight, read again.
    const bool accessibility = permissions.accessibility();
    const bool input_monitoring = permissions.input_monitoring();
    gesture::log_line("preflight: accessibility=" + std::string(flag(accessibility)) +
                      " input_monitoring=" + std::string(flag(input_monitoring)));
    // What a Wayland session allows differs by compositor: said once, as the panes read it.
    if (wayland) gesture::log_line("session facts: " + session_facts_json(app, permissions));

    // 18. The prompts for what is missing (nothing to ask for on X11).
    if (!accessibility) permissions.request_accessibility();
    if (!input_monitoring) permissions.request_input_monitoring();

    // 19. The stroke listener.
    services.start_stroke_listener(app);
    return ok_status();
}

}  // namespace gyrolune::shell
