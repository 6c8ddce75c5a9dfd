#include "shell/permissions.h"

#include "gesture/listening.h"
#include "json/write.h"
#include "platform/glass.h"
#include "platform/host.h"
#include "platform/permissions.h"

namespace gyrolune::shell {

std::string write_permission_status(const PermissionStatus& status) {
    const auto flag = [](bool v) { return v ? "true" : "false"; };
    std::string out = "{\"accessibility\":";
    out += flag(status.accessibility);
    out += ",\"inputMonitoring\":";
    out += flag(status.inputMonitoring);
    out += ",\"shortcutRegistered\":";
    out += flag(status.shortcutRegistered);
    out += ",\"gestureListening\":";
    out += flag(status.gestureListening);
    out += "}";
    return out;
}

PermissionStatus permission_status(app::AppHandle& app, platform::Permissions& permissions) {
    PermissionStatus status;
    status.shortcutRegistered = app.state.shortcut_registration.get();
    status.accessibility = permissions.accessibility();
    status.inputMonitoring = permissions.input_monitoring();
    status.gestureListening = gesture::LISTENING.load();
    return status;
}

std::string session_facts_json(app::AppHandle& app, platform::Permissions& permissions) {
    const platform::SessionFacts facts = permissions.session_facts();
    platform::GlobalShortcut& shortcut = app.platform.shortcut();
    const char* route = "grab";
    switch (shortcut.route()) {
        case platform::ShortcutRoute::grab:
            break;
        case platform::ShortcutRoute::xwayland:
            route = "xwayland";
            break;
        case platform::ShortcutRoute::portal:
            route = "portal";
            break;
        case platform::ShortcutRoute::command:
            route = "command";
            break;
    }
    std::string out;
    json::Writer w(out);
    w.begin_object();
    w.key("wayland");
    w.boolean(facts.wayland);
    w.key("keys");
    w.string(facts.keys);
    w.key("frontApp");
    w.boolean(facts.front_app);
    w.key("shortcutRoute");
    w.string(route);
    w.key("shortcutTrigger");
    w.string(shortcut.chosen_trigger());
    w.key("shortcutRegistered");
    w.boolean(app.state.shortcut_registration.get());
    w.key("dialGlass");
    w.boolean(app.platform.glass().supported(platform::kMainWindow));
    w.end_object();
    return out;
}

Status open_permission_settings(platform::Permissions& permissions, std::string_view kind) {
    if (kind != "accessibility" && kind != "input-monitoring" && kind != "login-items") {
        return fail(std::string(kUnknownPermissionKind));
    }
    return permissions.open_settings(kind);
}

}  // namespace gyrolune::shell
