#include "app/commands.h"

#include "app/diagnostics.h"
#include "app/permissions.h"
#include "gesture/enrolment_commands.h"
#include "settings/store.h"

namespace gyrolune::app {

CommandTable build_command_table(const UpdateServices& updates) {
    CommandTable table;
    register_shell_commands(table);
    settings::register_settings_commands(table);  // update_settings
    register_permission_commands(
        table);  // permission_status, open_permission_settings, login items
    gesture::register_enrolment_commands(table);  // recognize_stroke, check_custom_gesture
    register_diagnostic_commands(table);          // debug_hints
    register_update_commands(table,
                             updates);  // update_supported, update_status, check_/install_update
    // Each subsystem adds one line here when its commands are built, e.g.
    //   settings::register_commands(table);   // update_settings
    //   surfaces::register_commands(table);   // show_surface, hide_surface, ...
    return table;
}

}  // namespace gyrolune::app
