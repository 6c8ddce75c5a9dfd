#include "shell/command_registry.h"

#include "gesture/enrolment_commands.h"
#include "gesture/tutorial_pad.h"
#include "runner/editor_commands.h"
#include "runner/run_commands.h"
#include "settings_store/shortcut_pause.h"
#include "settings_store/store.h"
#include "shell/commands.h"
#include "shell/diagnostics.h"
#include "shell/reach_commands.h"
#include "surfaces/commands.h"
#include "surfaces/launch_hud.h"

namespace gyrolune::shell {

void register_every_command(app::CommandTable& table, const CommandServices& services) {
    // glass_support, set_glass, log_frontend, app_version, default_dial, get_settings
    register_shell_commands(table, services);
    // update_settings
    settings_store::register_settings_commands(table);
    // pause_shortcut
    settings_store::register_shortcut_pause_command(table);
    // permission_status, open_permission_settings, login_item_state, set_login_item, log_path
    register_permission_commands(table, services.access);
    // recognize_stroke, check_custom_gesture
    gesture::register_enrolment_commands(table, &services.surfaces);
    // tutorial_pad
    gesture::register_tutorial_pad_command(table);
    // debug_hints
    register_diagnostic_commands(table);
    // update_supported, update_status, check_update, install_update
    register_update_commands(table, services.updates);
    // show_surface, hide_surface, dial_closing, summon_pos, active_dial
    surfaces::register_commands(table, services.surfaces);
    // show_launch_hud
    surfaces::register_launch_hud_command(table, services.surfaces);
    // run_action, list_actions
    runner::register_commands(table, services.surfaces);
    // app_identity, list_shortcuts, pick_path
    runner::register_editor_commands(table, services.surfaces);
    // tray_status, quit_app, page_ready
    register_reach_commands(table, services.surfaces);
}

app::CommandTable build_command_table(const CommandServices& services) {
    app::CommandTable table;
    register_every_command(table, services);
    return table;
}

}  // namespace gyrolune::shell
