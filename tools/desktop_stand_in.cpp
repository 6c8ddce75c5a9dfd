// What a desktop's panel offers other programs on the session bus, for the end-to-end tests:
//
//   desktop_stand_in tray                  a StatusNotifierItem watcher with a host registered (a
//                                          tray that shows items), as a Plasma or Xfce panel runs
//   desktop_stand_in notifications FILE    a notification server that appends each notification's
//                                          summary and body to FILE, one "summary | body" a line
//   desktop_stand_in portal FILE TRIGGER [REFUSAL]
//                                          the desktop portal's global shortcuts
//                                          (tools/stand_in_shortcuts.cpp says more)
//   desktop_stand_in remote-desktop FILE ANSWER
//                                          the desktop portal's remote desktop, a keyboard only
//                                          (tools/stand_in_remote_desktop.cpp says more)
//   desktop_stand_in screenshot FILE URI   the desktop portal's screenshots, each answered as saved
//                                          at URI (tools/stand_in_screenshot.cpp says more)
//
// It prints "ready" once it owns its name and runs until it is ended by a signal.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "stand_in_bus.h"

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

int run_shortcuts(int argc, char** argv);
int run_remote_desktop(int argc, char** argv);
int run_screenshot(int argc, char** argv);

int main(int argc, char** argv) {
    StandIn self;
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "remote-desktop") return run_remote_desktop(argc, argv);
    if (mode == "screenshot") return run_screenshot(argc, argv);
    if (mode == "portal") return run_shortcuts(argc, argv);
    if (mode == "tray" && argc == 2) {
        self.tray = true;
    } else if (mode == "notifications" && argc == 3) {
        self.record = argv[2];
    } else {
        std::fputs(
            "usage: desktop_stand_in tray | notifications FILE | portal FILE TRIGGER [REFUSAL] | "
            "remote-desktop FILE grant|refuse|wait | screenshot FILE URI\n",
            stderr);
        return 2;
    }
    GDBusConnection* bus = stand_in::session_bus();
    if (!bus) return 1;
    GDBusNodeInfo* node =
        g_dbus_node_info_new_for_xml(self.tray ? kWatcherXml : kNotificationsXml, nullptr);
    const char* path = self.tray ? "/StatusNotifierWatcher" : "/org/freedesktop/Notifications";
    const guint object = stand_in::register_object(bus, path, node->interfaces[0], &kVtable, &self);
    g_dbus_node_info_unref(node);  // the registration holds its interface
    const char* name =
        self.tray ? "org.kde.StatusNotifierWatcher" : "org.freedesktop.Notifications";
    if (object == 0 || !stand_in::own_name(bus, name)) return 1;
    stand_in::run_until_signal();
    g_dbus_connection_unregister_object(bus, object);
    g_object_unref(bus);
    return 0;
}
