#include "shell/permissions.h"

#include "gesture/listening.h"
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

Status open_permission_settings(platform::Permissions& permissions, std::string_view kind) {
    if (kind != "accessibility" && kind != "input-monitoring" && kind != "login-items") {
        return fail(std::string(kUnknownPermissionKind));
    }
    return permissions.open_settings(kind);
}

}  // namespace gyrolune::shell
