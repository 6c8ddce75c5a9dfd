// The summon shortcut let go while the settings window records a new one: an X grab of the current
// shortcut would take its keys before they reach the recorder (and open the dial). The page asks
// with the command
//   pause_shortcut {paused: boolean} → null
// and the grab comes back on every end of a recording: the page's `paused` false, the settings
// window hiding or closing, and any settings update (which registers from the real state).
#pragma once

#include "app/commands_table.h"
#include "app/handle.h"

namespace gyrolune::settings_store {

// Lets go of the summon shortcut's grab when it is registered; app::ShortcutPaused remembers it
// and app::ShortcutRegistrationState keeps saying registered (the shortcut is the user's still).
// Nothing happens when it is not registered or already let go. Main thread.
void pause_summon_shortcut(app::AppHandle& app);

// Takes a grab let go by pause_summon_shortcut back (the stored shortcut's); does nothing when
// none was let go. When the grab cannot be taken back, the registration flag turns false and the
// app log says why ("shortcut resume FAILED: {reason}"). Main thread.
void resume_summon_shortcut(app::AppHandle& app);

// Adds pause_shortcut to the table.
void register_shortcut_pause_command(app::CommandTable& table);

}  // namespace gyrolune::settings_store
