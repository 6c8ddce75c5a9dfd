// The settings commands: the current value, and the update transaction.
#include <string>

#include "app/events.h"
#include "app/shortcut_pause.h"
#include "gesture/modifier.h"
#include "log/log.h"
#include "recognizer/active.h"
#include "recognizer/gestures.h"
#include "settings/read.h"
#include "settings/validate.h"
#include "settings/write.h"
#include "settings_store/store.h"
#include "shortcut/parse_shortcut.h"

namespace gyrolune::settings_store {
namespace {

// Said after a new shortcut that cannot be registered: the recorder it came from is where to
// change it.
constexpr std::string_view kTryAnother = "，在这里换一组试试";

// A refused new shortcut in words. Where the session lets no application take a key (route
// `command`), no other combination would do: the service's text, which says that the desktop's
// own settings bind the toggle command, stands alone.
std::string refusal_text(platform::GlobalShortcut& service, std::string_view head,
                         const std::string& reason) {
    if (service.route() == platform::ShortcutRoute::command) return reason;
    return std::string(head) + reason + std::string(kTryAnother);
}

// Brings the service in line with the new shortcut text. `same`: the text did not change;
// `registered`: the old shortcut was registered. Answers the refusal text when a new text cannot
// be registered, after putting the old one back where it can. The stored text that another program
// still holds is tried again and stays marked unregistered: it refuses nothing, or one taken
// combination would keep every other setting (and the tutorial's end) from being saved.
Status register_shortcut(platform::GlobalShortcut& service, app::ShortcutRegistrationState& flag,
                         const platform::Accelerator& next, const platform::Accelerator& previous,
                         bool same, bool registered) {
    if (same && registered) return ok_status();
    const bool replacing = !same && registered;
    if (replacing)
        (void)service.unregister_shortcut(previous);  // failing to let go does not stop the change
    Status taken = service.register_shortcut(next);
    if (taken.ok()) {
        flag.set(true);
        return ok_status();
    }
    if (same) {
        flag.set(false);
        gesture::log_line("summon shortcut still not registered (" + taken.error() +
                          "); the settings are saved without it");
        return ok_status();
    }
    if (!replacing) {
        flag.set(false);
        return fail(refusal_text(service, "快捷键当前无法注册：", taken.error()));
    }
    const bool restored = service.register_shortcut(previous).ok();
    flag.set(restored);
    if (restored) return fail(refusal_text(service, "快捷键已被其他应用占用：", taken.error()));
    return fail("快捷键冲突，且原快捷键恢复失败：" + taken.error());
}

// After a failed write with a changed text: the new shortcut goes, the old one comes back when it
// had been registered. Answers the text for the user.
std::string undo_registration(platform::GlobalShortcut& service,
                              app::ShortcutRegistrationState& flag,
                              const platform::Accelerator& next,
                              const platform::Accelerator& previous, bool registered,
                              std::string write_error) {
    (void)service.unregister_shortcut(next);  // best effort: the value is refused either way
    if (!registered) {
        flag.set(false);
        return write_error;
    }
    const bool restored = service.register_shortcut(previous).ok();
    flag.set(restored);
    return restored ? write_error : write_error + "；原快捷键恢复失败";
}

}  // namespace

settings::Settings get_settings(app::AppHandle& app) {
    return app.state.settings.get();
}

Result<settings::Settings> update_settings(app::AppHandle& app,
                                           const settings::SettingsPatch& patch) {
    // A recording's pause ends here: the registration below starts from the grab as it is.
    app::resume_summon_shortcut(app);
    app::SettingsState& state = app.state.settings;
    app::ShortcutRegistrationState& flag = app.state.shortcut_registration;
    platform::GlobalShortcut& service = app.platform.shortcut();

    const settings::Settings old = state.get();
    settings::Settings next = apply_patch(old, patch);

    if (Status valid = settings::validate_settings(next, app.app_form); !valid.ok())
        return fail(valid.error());

    const bool same = next.shortcut == old.shortcut;
    const bool registered = flag.get();
    Result<platform::Accelerator> next_accelerator = shortcut::parse_shortcut(next.shortcut);
    if (!next_accelerator.ok()) return fail(next_accelerator.error());
    Result<platform::Accelerator> old_accelerator = shortcut::parse_shortcut(old.shortcut);
    if (!old_accelerator.ok()) return fail(old_accelerator.error());

    if (Status reg =
            register_shortcut(service, flag, *next_accelerator, *old_accelerator, same, registered);
        !reg.ok()) {
        return fail(reg.error());
    }

    if (Status written = persist_settings(app, next); !written.ok()) {
        // With the same text, a shortcut registered just now is the stored one and stays.
        if (same) return fail(written.error());
        return fail(undo_registration(service, flag, *next_accelerator, *old_accelerator,
                                      registered, written.error()));
    }

    gesture::set_modifier(next.gestureModifier);
    if (next.customGestures != old.customGestures) {
        recognizer::install(recognizer::custom_shapes_from_gestures(next.customGestures));
    }
    state.set(next.clone());
    app::emit_settings_updated(app.host(), next);
    return next;
}

void register_settings_commands(app::CommandTable& table) {
    table.add_sync(
        "update_settings",
        [](const app::CommandContext& ctx,
           const settings::SettingsPatch& patch) -> app::CommandResult {
            Result<settings::Settings> updated = update_settings(ctx.app, patch);
            if (!updated.ok()) return fail(updated.error());
            return settings::serialize(updated.value());
        },
        app::arg<settings::SettingsPatch>("patch", settings::read_patch));
}

}  // namespace gyrolune::settings_store
