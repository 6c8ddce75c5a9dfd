// The settings store: the current value in SettingsState, its copy on disk in "settings.json" of
// the application's configuration folder, and the update transaction the settings window runs.
//
//   start-up:   safe_settings(load_settings(app), app.app_form), then persist_settings when the
//               repair changed it
//   commands:   get_settings (a copy of the current value), update_settings (one patch, all or
//   nothing)
//
// Every other part of the core reads settings through SettingsState. SettingsState is locked only
// to copy or replace the value, never across settings::validation, registration or a file write,
// and never together with ShortcutRegistrationState.
#pragma once

#include <string>

#include "app/commands_table.h"
#include "app/handle.h"
#include "settings/records.h"
#include "util/result.h"

namespace gyrolune::settings_store {

// $XDG_CONFIG_HOME/<bundle id>/settings.json (HOME/.config when XDG_CONFIG_HOME is unset, empty or
// relative). Read from the environment at every call, nothing cached. Fails with a text for the
// user when neither variable names an absolute folder.
Result<std::string> settings_path(const app::AppHandle& app);

// The settings file's value, or the defaults when the path cannot be determined or the file is
// missing, unreadable, not UTF-8 or refused by the file reader. Never fails; nothing is logged.
settings::Settings load_settings(const app::AppHandle& app);

// Start-up repair: a skin outside the five becomes "liquid"; a value that then fails
// settings::validation (application ids read in `form`) is replaced by the defaults whole.
settings::Settings safe_settings(settings::Settings settings, actions::AppForm form);

// Writes the pretty form of `settings` over the settings file, creating its folder with any missing
// parents. The file is replaced atomically (a temporary file in the same folder, flushed to disk,
// renamed over it), so a failed write leaves the previous file whole. A file there that the reader
// refuses or that settings::validation would reset is first copied aside, beside it, and the app
// log says why. Fails with a text naming the step and the system's reason.
Status persist_settings(const app::AppHandle& app, const settings::Settings& settings);

// The current value, copied under the lock.
settings::Settings get_settings(app::AppHandle& app);

// The update transaction: apply the patch to a copy of the current value, validate it, bring the
// summon shortcut's registration in line, write the file, set the gesture modifier, reinstall the
// recogniser when the recorded gestures changed, store the value and send "settings-updated" to
// every window. Answers the new value, or the text of the step that refused it; a refused patch
// leaves the stored value, the file, the modifier and the recogniser as they were and puts the
// previous shortcut back where the service allows, and sends nothing.
Result<settings::Settings> update_settings(app::AppHandle& app,
                                           const settings::SettingsPatch& patch);

// Step 2 of the transaction: `current` with every key of the patch applied in field order;
// `gestureBindings` merged entry by entry; bindings of vanished gestures pruned only when the patch
// carries `customGestures`.
settings::Settings apply_patch(const settings::Settings& current,
                               const settings::SettingsPatch& patch);

// Removes every binding whose key is neither a built-in gesture id nor the id of one of the value's
// recorded gestures.
void prune_gesture_bindings(settings::Settings& settings);

// Adds the command `update_settings` ({patch}) → the new settings in the compact form.
// `get_settings` is answered by the shell's own table.
void register_settings_commands(app::CommandTable& table);

}  // namespace gyrolune::settings_store
