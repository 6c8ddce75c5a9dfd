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

#include <memory>
#include <optional>
#include <string>

#include "app/commands_table.h"
#include "app/handle.h"
#include "platform/system.h"
#include "settings/records.h"
#include "util/result.h"

namespace gyrolune::settings_store {

// $XDG_CONFIG_HOME/<bundle id>/settings.json (HOME/.config when XDG_CONFIG_HOME is unset, empty or
// relative). Read from the environment at every call, nothing cached. Fails with a text for the
// user when neither variable names an absolute folder.
Result<std::string> settings_path(const app::AppHandle& app);

// The settings file's value, or the defaults when the path cannot be determined or the file is
// missing, unreadable, not UTF-8 or refused by the file reader. Never fails; nothing is logged.
// What the file held is remembered, so that a later change by another program is told from this
// program's own writes.
settings::Settings load_settings(const app::AppHandle& app);

// After the settings file changed on disk: when it now holds something else than this program last
// read or wrote there, it is read again as at start (load_settings, safe_settings, written back
// when the repair changed it) and the value answered; none when the change was this program's own
// write or the file cannot be read at the moment. A file taken away holds nothing to take in: the
// running settings stay and are written back at once (none is answered).
std::optional<settings::Settings> reload_changed_settings(const app::AppHandle& app);

// Watches the settings file (through `system`) from now on and takes in every change another
// program makes to it, as reload_changed_settings reads it: the summon shortcut registered anew
// when its text changed, the gesture modifier, the recogniser when the recorded gestures changed,
// the stored value and "settings-updated" to every window. A settings file that is a symbolic link
// is watched where it leads too, anew whenever the link changes. Main thread; watching ends with
// the handle (none when there is no settings path).
std::unique_ptr<platform::FileWatch> watch_settings_file(app::AppHandle& app,
                                                         platform::System& system);

// Takes in a value read from the file by another program's hand (the second half of
// watch_settings_file's work, for a value it reloaded).
void adopt_reloaded_settings(app::AppHandle& app, const settings::Settings& next);

// Start-up repair: a skin outside the five becomes "liquid"; a value that then fails
// settings::validation (application ids read in `form`) is replaced by the defaults whole.
settings::Settings safe_settings(settings::Settings settings, actions::AppForm form);

// Writes the pretty form of `settings` over the settings file, creating its folder with any missing
// parents. Members this version does not know, in the file as last read or written, stay in it:
// every top-level one, and deeper ones where `settings` leaves their part as it was. The file is
// replaced atomically (a temporary file in the same folder, flushed to disk, exchanged with it in
// one step), so a failed write leaves the previous file whole, and a file another program put there
// at the same moment is not lost. A file there that the reader refuses or that
// settings::validation would reset, one changed by another program since this one last read or
// wrote it, or one whose unknown members the new text drops is first kept beside it
// ("settings.invalid-1.json", "settings.outside-edit-1.json", "settings.unknown-keys-1.json"); one
// too large to read is moved aside ("settings.too-large-1.json"); the app log says why, and the
// settings window gets "settings-kept-aside". Fails with a text naming the step and the system's
// reason.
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
