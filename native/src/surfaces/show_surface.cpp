// Showing a surface by name.
#include <optional>
#include <string>

#include "app/events.h"
#include "app/state.h"
#include "log/log.h"
#include "surfaces/dial_exit.h"
#include "surfaces/monitors.h"
#include "surfaces/surfaces.h"
#include "system/front.h"
#include "text/utf8.h"

namespace gyrolune::surfaces {
namespace {

using platform::kMainWindow;

// The normal window the dial is about to cover: settings before tutorial, none when neither shows.
std::optional<std::string> covered_surface(app::AppHandle& app) {
    platform::Host& host = app.host();
    for (std::string_view label : {platform::kSettingsWindow, platform::kTutorialWindow}) {
        if (window_exists(app, label) && host.is_visible(label)) return std::string(label);
    }
    return std::nullopt;
}

// Remembers who is in front, clears the focus flag and lays main over the monitor under the
// pointer.
void prepare_dial(app::AppHandle& app, const app::Services& services) {
    const std::string own_id = system::own_desktop_id(app.manifest.bundle_id);
    std::optional<std::string> front = system::frontmost_app_bundle(services.front_app(), own_id);
    gesture::log_line("dial summoned over: " +
                      (front ? utf8::escape_control(*front) : std::string("-")));
    app.state.dial_context.set(std::move(front));
    app.state.dial_focus_taken.set(false);
    platform::Host& host = app.host();
    if (auto monitor = cursor_monitor(host, kMainWindow))
        fit_window_to(host, kMainWindow, *monitor);
}

}  // namespace

std::string missing_window_text(std::string_view label) {
    return "窗口不存在：" + std::string(label);
}

bool window_exists(const app::AppHandle& app, std::string_view label) {
    for (const auto& w : app.manifest.windows) {
        if (w.label == label) return true;
    }
    return false;
}

Status show_named_surface(app::AppHandle& app, const app::Services& services, std::string_view name,
                          unsigned long event_time) {
    const bool dial = name == kDialSurface;
    if (!dial && name != kSettingsSurface && name != kTutorialSurface)
        return fail(std::string(kUnknownSurface));
    const std::string_view label = dial ? kMainWindow : name;
    platform::Host& host = app.host();

    app.state.surface_history.set(dial ? covered_surface(app) : std::nullopt);

    for (std::string_view other : kWindowOrder) {
        if (other != label && window_exists(app, other)) hide_window(app, services, other);
    }

    if (!window_exists(app, label)) return fail(missing_window_text(label));

    if (dial) {
        prepare_dial(app, services);
    } else {
        (void)host.center(label);
    }
    (void)host.set_focusable(label, true);

    if (Status s = host.set_click_through(label, false); !s.ok()) return s;
    if (Status s = host.show(label); !s.ok()) return s;
    if (Status s = host.focus(label, event_time); !s.ok()) {
        // A dial on screen without the focus would take clicks while the overlay counts as hidden:
        // take it down again before answering.
        if (dial) hide_window(app, services, label);
        return s;
    }

    if (dial) {
        dial_shown(app);
        gesture::log_line("surface shown: dial");
    }
    (void)app::emit_surface_opened(host, name);
    return ok_status();
}

}  // namespace gyrolune::surfaces
