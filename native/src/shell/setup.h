// The setup routine: called once by the loop, on the main thread, after the three windows exist and
// before any other event. It turns the freshly built application into the running launcher:
//
// clang-format off
//    1  activation policy (nothing to do on Linux: the windows never show in a task bar)
//    2  load the settings
//    3  repair them, writing them back only when the repair changed them
//    4  the diagnostic surface list (GYROLUNE_DEBUG_OPEN)
//    5  the summon shortcut, unless there is a list
//    6  gesture::MODIFIER
//    7  the recogniser
//    8  the settings into app::SettingsState
//    9  the application menu
//   10  the menu-bar item, "tray registered: {}"
//   11  app::TrayStatus
//   12  the listening watcher
//   13  hide main, settings, tutorial
//   14  the diagnostic run
//   15  the update check, or the diagnostic surfaces (setup ends there)
//   16  the tutorial on first run
//   17  "preflight: accessibility={} input_monitoring={}"
//   18  the permission prompts
//   19  the stroke listener
// clang-format on
//
// The parts that start threads of their own come as hooks. Every hook is required: setup stops the
// process with a message naming the one that is missing.
#pragma once

#include <functional>
#include <string>

#include "app/handle.h"
#include "shell/menus.h"
#include "shell/menus_icons.h"
#include "util/result.h"

namespace gyrolune::platform {
class Permissions;
}
namespace gyrolune::app {
struct Services;
}

namespace gyrolune::shell {

// The listening watcher's main-thread step, as setup hands it over.
using TrayRefresh = std::function<void(app::AppHandle&, bool listening)>;

struct SetupServices {
    const app::Services* surfaces = nullptr;
    platform::Permissions* permissions = nullptr;
    TrayIcons icons = builtin_tray_icons();
    ErrorPrinter print_error = print_to_stderr;

    // Step 12: starts the thread that follows gesture::LISTENING and hands `refresh` to the main
    // thread when it changes.
    std::function<void(app::AppHandle&, TrayRefresh refresh)> watch_listening;
    // Step 14: starts the diagnostic run when GYROLUNE_DEBUG_RUN is set.
    std::function<void(app::AppHandle&)> debug_run;
    // Step 15: the start-up update check, or the thread that opens the diagnostic surfaces.
    std::function<void(app::AppHandle&)> startup_update_check;
    std::function<void(app::AppHandle&, std::string surface_list)> open_debug_surfaces;
    // Step 19: the stroke listener.
    std::function<void(app::AppHandle&)> start_stroke_listener;
    // After step 3: starts following changes other programs make to the settings file. Empty: the
    // file is read at start only.
    std::function<void(app::AppHandle&)> watch_settings_file;
};

// Runs the steps above. Fails only when the application menu or the menu-bar item cannot be
// created (the error ends the process); everything else is absorbed as each step says.
Status setup_application(app::AppHandle& app, const SetupServices& services);

}  // namespace gyrolune::shell
