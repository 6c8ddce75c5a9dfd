// The parameterised forms: keys:, shortcuts:, url: and open:.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/session.h"
#include "platform/system.h"
#include "runner/failure_notice.h"
#include "runner/run_action.h"
#include "runner/run_texts.h"
#include "runner/run_threads.h"
#include "surfaces/surfaces.h"
#include "system/front.h"
#include "system/shortcuts.h"

namespace gyrolune::runner {
namespace {

Outcome run_keys(app::AppHandle& app, const app::Services& services,
                 const custom_action::KeyCombo& combo) {
    switch (services.desktop_session().key_access()) {
        case platform::KeyAccess::allowed:
            break;
        case platform::KeyAccess::refused_x11:
            return fail(std::string(run_text::kNoPostAccess));
        case platform::KeyAccess::refused_wayland:
            return fail(std::string(run_text::kNoWaylandPostAccess));
    }
    std::optional<std::string> target = surfaces::hand_focus_back(app, services);
    platform::System& system = services.system_services();
    KeyPosting with{system.keys(), system.front_app(), app.platform.clock(),
                    system::own_desktop_id(app.manifest.bundle_id)};
    app.platform.executor().spawn(
        [with = std::move(with), combo, target = std::move(target), app, services]() mutable {
            post_keys_when_ready(with, combo, target, [&](const FailureNotice& notice) {
                tell_failure(app, services, notice);
            });
        });
    return run_text::keys(combo.spec());
}

Outcome run_shortcut(app::AppHandle& app, const app::Services& services, std::string_view name) {
    platform::ToolRunner& tools = services.system_services().tools();
    auto listed = system::list_shortcuts(tools);
    if (!listed.ok()) return fail(listed.error());
    const std::vector<std::string>& names = listed.value();
    if (std::find(names.begin(), names.end(), name) == names.end())
        return fail(run_text::missing_shortcut(name));
    (void)surfaces::hand_focus_back(app, services);
    app.platform.executor().spawn(
        [&tools, name = std::string(name)] { run_named_shortcut(tools, name); });
    return std::string(run_text::kShortcutStarted);
}

Outcome run_open(const app::Services& services, std::string_view path) {
    const std::string p(path);
    if (!path_is_reachable(p)) return fail(run_text::missing_path(p));
    return services.system_services().opener().open_path(p);
}

}  // namespace

Outcome run_custom_action(app::AppHandle& app, const app::Services& services,
                          const custom_action::CustomAction& action) {
    if (const auto* keys = std::get_if<custom_action::Keys>(&action))
        return run_keys(app, services, keys->combo);
    if (const auto* shortcut = std::get_if<custom_action::Shortcut>(&action)) {
        return run_shortcut(app, services, shortcut->name);
    }
    if (const auto* url = std::get_if<custom_action::Url>(&action)) {
        return services.system_services().opener().open_url(std::string(url->url));
    }
    return run_open(services, std::get<custom_action::Open>(action).path);
}

}  // namespace gyrolune::runner
