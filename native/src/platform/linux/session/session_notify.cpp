// Desktop notifications: org.freedesktop.Notifications on the session bus, where a notification
// service runs or can be started there.
#include <gio/gio.h>

#include <string>

#include "platform/linux/base/handles.h"
#include "platform/linux/session/session_parts.h"

namespace gyrolune::platform::linux_session {

Status notify_desktop(const std::string& summary, const std::string& body) {
    if (!g_utf8_validate(summary.c_str(), -1, nullptr) ||
        !g_utf8_validate(body.c_str(), -1, nullptr))
        return fail("notification: text is not UTF-8");
    handle::Error error;
    const handle::Object<GDBusConnection> bus(
        g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!bus) return fail(std::string("notification: ") + handle::message_of(error));

    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));  // normal
    const handle::Variant reply(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g_variant_new("(susssasa{sv}i)", "GyroLune", 0u, "dialog-error", summary.c_str(),
                      body.c_str(), nullptr, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, static_cast<int>(kBusCallLimit.count()),
        nullptr, error.out()));
    if (!reply) return fail(std::string("notification: ") + handle::message_of(error));
    return ok_status();
}

}  // namespace gyrolune::platform::linux_session
