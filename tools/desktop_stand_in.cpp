// What a desktop's panel offers other programs on the session bus, for the end-to-end tests:
//
//   desktop_stand_in tray                  a StatusNotifierItem watcher with a host registered (a
//                                          tray that shows items), as a Plasma or Xfce panel runs
//   desktop_stand_in notifications FILE    a notification server that appends each notification's
//                                          summary and body to FILE, one "summary | body" a line
//
// It prints "ready" once it owns its name and runs until it is ended by a signal.
#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kWatcherXml = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

constexpr const char* kNotificationsXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

struct StandIn {
    bool tray = false;
    std::string record;  // the notifications' file
    std::string item_names;
    guint serial = 0;
};

void on_call(GDBusConnection* bus, const char* sender, const char* path, const char* interface,
             const char* method, GVariant* args, GDBusMethodInvocation* call, gpointer data) {
    auto* self = static_cast<StandIn*>(data);
    if (std::strcmp(method, "RegisterStatusNotifierItem") == 0) {
        const char* item = nullptr;
        g_variant_get(args, "(&s)", &item);
        // An item registers by its object path or by its bus name.
        const std::string name = item[0] == '/' ? std::string(sender) + item : item;
        self->item_names += name + "\n";
        g_dbus_connection_emit_signal(bus, nullptr, path, interface, "StatusNotifierItemRegistered",
                                      g_variant_new("(s)", name.c_str()), nullptr);
        g_dbus_method_invocation_return_value(call, nullptr);
    } else if (std::strcmp(method, "RegisterStatusNotifierHost") == 0 ||
               std::strcmp(method, "CloseNotification") == 0) {
        g_dbus_method_invocation_return_value(call, nullptr);
    } else if (std::strcmp(method, "Notify") == 0) {
        const char *summary = nullptr, *body = nullptr;
        g_variant_get_child(args, 3, "&s", &summary);
        g_variant_get_child(args, 4, "&s", &body);
        if (FILE* f = std::fopen(self->record.c_str(), "a")) {
            std::fprintf(f, "%s | %s\n", summary, body);
            std::fclose(f);
        }
        g_dbus_method_invocation_return_value(call, g_variant_new("(u)", ++self->serial));
    } else if (std::strcmp(method, "GetCapabilities") == 0) {
        const char* caps[] = {"body", nullptr};
        g_dbus_method_invocation_return_value(call, g_variant_new("(^as)", caps));
    } else if (std::strcmp(method, "GetServerInformation") == 0) {
        g_dbus_method_invocation_return_value(
            call, g_variant_new("(ssss)", "desktop_stand_in", "GyroLune tests", "1", "1.2"));
    } else {
        g_dbus_method_invocation_return_error(call, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no method %s", method);
    }
}

GVariant* on_get(GDBusConnection*, const char*, const char*, const char*, const char* property,
                 GError**, gpointer data) {
    auto* self = static_cast<StandIn*>(data);
    if (std::strcmp(property, "IsStatusNotifierHostRegistered") == 0)
        return g_variant_new_boolean(TRUE);
    if (std::strcmp(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
    GVariantBuilder names;
    g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
    gchar** split = g_strsplit(self->item_names.c_str(), "\n", -1);
    for (gchar** n = split; *n; ++n)
        if (**n) g_variant_builder_add(&names, "s", *n);
    g_strfreev(split);
    return g_variant_builder_end(&names);
}

const GDBusInterfaceVTable kVtable = {on_call, on_get, nullptr, {}};

}  // namespace

int main(int argc, char** argv) {
    StandIn self;
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "tray" && argc == 2) {
        self.tray = true;
    } else if (mode == "notifications" && argc == 3) {
        self.record = argv[2];
    } else {
        std::fputs("usage: desktop_stand_in tray | notifications FILE\n", stderr);
        return 2;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "desktop_stand_in: no session bus: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* node =
        g_dbus_node_info_new_for_xml(self.tray ? kWatcherXml : kNotificationsXml, nullptr);
    const char* path = self.tray ? "/StatusNotifierWatcher" : "/org/freedesktop/Notifications";
    const guint object = g_dbus_connection_register_object(bus, path, node->interfaces[0], &kVtable,
                                                           &self, nullptr, &error);
    g_dbus_node_info_unref(node);  // the registration holds its interface
    if (object == 0) {
        std::fprintf(stderr, "desktop_stand_in: %s\n", error->message);
        return 1;
    }
    const char* name =
        self.tray ? "org.kde.StatusNotifierWatcher" : "org.freedesktop.Notifications";
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name, 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    guint32 outcome = 0;
    if (reply) {
        g_variant_get(reply, "(u)", &outcome);
        g_variant_unref(reply);
    }
    if (outcome != 1 /* PRIMARY_OWNER */) {
        std::fprintf(stderr, "desktop_stand_in: %s is taken\n", name);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    for (const int signal : {SIGTERM, SIGINT}) {
        g_unix_signal_add(
            signal,
            [](gpointer l) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(l));
                return G_SOURCE_REMOVE;
            },
            loop);
    }
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    g_dbus_connection_unregister_object(bus, object);
    g_object_unref(bus);
    return 0;
}
