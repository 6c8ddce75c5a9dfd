#include "runner/run_action.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "actions/action_id.h"
#include "app/state.h"
#include "platform/system.h"
#include "runner/failure_notice.h"
#include "runner/run_session.h"
#include "runner/run_texts.h"
#include "surfaces/surfaces.h"
#include "system/home.h"
#include "system/user_dirs.h"
#include "system/volume.h"

namespace gyrolune::runner {
namespace {

Outcome show_surface_outcome(app::AppHandle& app, const app::Services& services,
                             std::string_view surface, std::string_view outcome) {
    const Status shown = surfaces::show_named_surface(app, services, surface);
    if (!shown.ok()) return fail(shown.error());
    return std::string(outcome);
}

// A built-in folder that did not open because it is not there is told as missing.
Outcome open_folder(platform::System& system, const Result<std::string>& path) {
    if (!path.ok()) return fail(path.error());
    Outcome opened = system.opener().open_path(path.value());
    if (!opened.ok() && !path_is_reachable(path.value()))
        return fail(run_text::missing_folder(path.value()));
    return opened;
}

// A brightness key that goes out after the answer (the desktop's consent awaited on a worker) and
// fails is told where the user looks: the dial has long gone.
Outcome press_brightness(app::AppHandle& app, const app::Services& services, bool up) {
    return services.system_services().keys().press_brightness(
        up, [app, services](const std::string& why) mutable {
            tell_failure(app, services, {std::string(run_text::kCannotBrightness), why});
        });
}

// The rows of the built-in table that are neither surfaces nor custom forms; none for other ids.
std::optional<Outcome> run_builtin(app::AppHandle& app, const app::Services& services,
                                   std::string_view id) {
    platform::System& system = services.system_services();
    platform::Opener& opener = system.opener();
    using platform::BuiltinApp;
    if (id == "app.browser") return opener.open_builtin(BuiltinApp::browser, "默认浏览器");
    if (id == "app.music") return opener.open_builtin(BuiltinApp::music, "音乐");
    if (id == "app.notes") return opener.open_builtin(BuiltinApp::notes, "备忘录");
    if (id == "app.terminal") return opener.open_builtin(BuiltinApp::terminal, "终端");
    if (id == "folder.home") return open_folder(system, system::expand("~", system.real_home()));
    if (id == "folder.desktop")
        return open_folder(system, system::named_folder(system, "DESKTOP", "~/Desktop"));
    if (id == "folder.downloads")
        return open_folder(system, system::named_folder(system, "DOWNLOAD", "~/Downloads"));
    if (id == "folder.documents")
        return open_folder(system, system::named_folder(system, "DOCUMENTS", "~/Documents"));
    if (id == "sys.screenshot") return run_screenshot(app, services);
    if (id == "sys.lock") return run_lock_screen(app, services);
    if (id == "sys.volume.up") return system::step_volume(system.audio(), system::Direction::up);
    if (id == "sys.volume.down")
        return system::step_volume(system.audio(), system::Direction::down);
    if (id == "sys.mute") return system::toggle_mute(system.audio());
    if (id == "sys.brightness.up") return press_brightness(app, services, true);
    if (id == "sys.brightness.down") return press_brightness(app, services, false);
    return std::nullopt;
}

// Kinds whose success leaves the focus where it was (or hands it back themselves), and the dial
// itself: opening it clears the flag, and setting it again at once would keep a dial that is then
// cancelled from ever giving the focus back.
bool keeps_focus(std::string_view id) {
    return id.starts_with("sys.") || id.starts_with(custom_action::kKeysPrefix) ||
           id.starts_with(custom_action::kShortcutsPrefix) || id == "dial.open";
}

}  // namespace

bool path_is_reachable(const std::string& path) {
    std::error_code ec;
    (void)std::filesystem::status(path, ec);
    return !ec;
}

Outcome run_action(app::AppHandle& app, const app::Services& services, std::string_view id) {
    const bool keeps = keeps_focus(id);
    Outcome outcome = execute_action(app, services, id);
    if (outcome.ok() && !keeps) app.state.dial_focus_taken.set(true);
    return outcome;
}

Outcome execute_action(app::AppHandle& app, const app::Services& services, std::string_view id) {
    if (id == "dial.settings")
        return show_surface_outcome(app, services, surfaces::kSettingsSurface, run_text::kSettings);
    if (id == "dial.open")
        return show_surface_outcome(app, services, surfaces::kDialSurface, run_text::kDial);
    if (auto custom = custom_action::parse(id)) return run_custom_action(app, services, *custom);
    if (actions::is_app_path_id(id, app.app_form)) {
        const std::string path(id.substr(actions::kAppPrefix.size()));
        if (!path_is_reachable(path)) return fail(run_text::missing_app(path));
        return services.system_services().opener().open_path(path);
    }
    if (auto builtin = run_builtin(app, services, id)) return std::move(*builtin);
    return fail(run_text::unknown_action(id));
}

}  // namespace gyrolune::runner
