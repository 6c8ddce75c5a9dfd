// Changes another program makes to the settings file while GyroLune runs (an editor, a second
// copy of the settings): taken in as if read at start and shown in every window at once, so the
// next change in the settings window does not overwrite them unseen.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/events.h"
#include "gesture/modifier.h"
#include "log/log.h"
#include "recognizer/active.h"
#include "recognizer/gestures.h"
#include "settings_store/store.h"
#include "shortcut/parse_shortcut.h"
#include "text/utf8.h"
#include "util/file_io.h"

namespace gyrolune::settings_store {
namespace {

// The summon shortcut follows a changed text as it does at start: registered when it can be,
// marked unregistered when it cannot (the shortcut pane says so). A text that does not parse
// leaves no shortcut registered.
void follow_shortcut(app::AppHandle& app, const std::string& before, const std::string& after) {
    if (before == after) return;
    platform::GlobalShortcut& service = app.platform.shortcut();
    app::ShortcutRegistrationState& flag = app.state.shortcut_registration;
    if (flag.get()) {
        if (Result<platform::Accelerator> old = shortcut::parse_shortcut(before); old.ok())
            (void)service.unregister_shortcut(old.value());
        flag.set(false);
    }
    Result<platform::Accelerator> next = shortcut::parse_shortcut(after);
    if (!next.ok()) return;
    const Status registered = service.register_shortcut(next.value());
    flag.set(registered.ok());
    if (!registered.ok())
        gesture::log_line("summon shortcut " + utf8::escape_control(after) +
                          " from the changed settings file could not be registered: " +
                          utf8::escape_control(registered.error()));
}

}  // namespace

void adopt_reloaded_settings(app::AppHandle& app, const settings::Settings& next) {
    const settings::Settings old = app.state.settings.get();
    if (next == old) return;
    follow_shortcut(app, old.shortcut, next.shortcut);
    gesture::set_modifier(next.gestureModifier);
    if (next.customGestures != old.customGestures)
        recognizer::install(recognizer::custom_shapes_from_gestures(next.customGestures));
    app.state.settings.set(next.clone());
    app::emit_settings_updated(app.host(), next);
}

namespace {

// Takes in what another program changed in the settings file.
void take_in_change(app::AppHandle& app) {
    std::optional<settings::Settings> reloaded = reload_changed_settings(app);
    if (!reloaded) return;
    gesture::log_line("settings file changed by another program; read again");
    adopt_reloaded_settings(app, *reloaded);
}

// The settings file's watch: its name in the configuration folder and, when that name is a symbolic
// link (a dotfiles manager's), the file the link leads to, in its own folder; that one is watched
// anew whenever the link changes.
class SettingsFileWatch : public platform::FileWatch {
  public:
    SettingsFileWatch(app::AppHandle app, platform::FileWatcher& watcher, std::string path)
        : app_(std::move(app)), watcher_(watcher), path_(std::move(path)) {
        name_watch_ = watcher_.watch_file(path_, [this] {
            follow_link();
            take_in_change(app_);
        });
        follow_link();
    }

  private:
    void follow_link() {
        std::string target = util::link_end(path_);
        if (target == target_) return;
        target_watch_.reset();
        target_ = std::move(target);
        if (target_ != path_)
            target_watch_ = watcher_.watch_file(target_, [this] { take_in_change(app_); });
    }

    app::AppHandle app_;
    platform::FileWatcher& watcher_;
    std::string path_;
    std::string target_;  // where the link leads; the path itself when it is no link
    std::unique_ptr<platform::FileWatch> name_watch_;
    std::unique_ptr<platform::FileWatch> target_watch_;
};

}  // namespace

std::unique_ptr<platform::FileWatch> watch_settings_file(app::AppHandle& app,
                                                         platform::System& system) {
    Result<std::string> path = settings_path(app);
    if (!path.ok()) return nullptr;
    return std::make_unique<SettingsFileWatch>(app, system.files(), path.value());
}

}  // namespace gyrolune::settings_store
