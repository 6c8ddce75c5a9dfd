// Locking the screen: logind first, then the screen saver service, then xdg-screensaver (argv).
#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include "platform/linux/session_parts.h"
#include "text/utf8.h"

namespace gyrolune::platform::linux_session {
namespace {

std::string take_error(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

// Calls a method without arguments whose reply is not needed.
Status call_void(GDBusConnection* bus, const char* name, const char* path, const char* interface,
                 const char* method) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, name, path, interface, method, nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
        static_cast<int>(kBusCallLimit.count()), nullptr, &error);
    if (!reply) return fail(take_error(error));
    g_variant_unref(reply);
    return ok_status();
}

// The object path of this process's logind session.
Result<std::string> logind_session_path(GDBusConnection* bus) {
    const char* id = std::getenv("XDG_SESSION_ID");
    if (!id || !*id || !g_utf8_validate(id, -1, nullptr))
        return std::string("/org/freedesktop/login1/session/auto");
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
        "GetSession", g_variant_new("(s)", id), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
        static_cast<int>(kBusCallLimit.count()), nullptr, &error);
    if (!reply) return fail(take_error(error));
    const char* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    std::string out = path;
    g_variant_unref(reply);
    return out;
}

}  // namespace

Status lock_with_logind() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus) return fail("logind: " + take_error(error));
    Status out = ok_status();
    auto path = logind_session_path(bus);
    if (!path.ok()) {
        out = fail("logind: " + path.error());
    } else if (Status s = call_void(bus, "org.freedesktop.login1", path.value().c_str(),
                                    "org.freedesktop.login1.Session", "Lock");
               !s.ok()) {
        out = fail("logind: " + s.error());
    }
    g_object_unref(bus);
    return out;
}

Status lock_with_screensaver() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) return fail("screen saver: " + take_error(error));
    Status s = call_void(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                         "org.freedesktop.ScreenSaver", "Lock");
    g_object_unref(bus);
    if (!s.ok()) return fail("screen saver: " + s.error());
    return ok_status();
}

Status lock_with_xdg_screensaver(ToolRunner& tools) {
    const ToolOutcome out = tools.run({"xdg-screensaver", "lock"}, kLockToolLimit);
    switch (out.state) {
        case ToolOutcome::State::exited:
            if (out.code == 0) return ok_status();
            {
                std::string reason(utf8::trim(utf8::lossy(out.err)));
                if (reason.empty()) reason = "exit status " + std::to_string(out.code);
                return fail("xdg-screensaver: " + reason);
            }
        case ToolOutcome::State::signalled:
            return fail("xdg-screensaver: killed by signal " + std::to_string(out.code));
        case ToolOutcome::State::timed_out:
            return fail("xdg-screensaver: did not finish in time");
        case ToolOutcome::State::not_started:
            break;
    }
    return fail("xdg-screensaver: " + out.start_error);
}

}  // namespace gyrolune::platform::linux_session
