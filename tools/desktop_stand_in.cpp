// What a desktop's panel offers other programs on the session bus, for the end-to-end tests:
//
//   desktop_stand_in tray                  a StatusNotifierItem watcher with a host registered (a
//                                          tray that shows items), as a Plasma or Xfce panel runs
//   desktop_stand_in notifications FILE    a notification server that appends each notification's
//                                          summary and body to FILE, one "summary | body" a line
//   desktop_stand_in portal FILE TRIGGER   the desktop portal's global shortcuts: each session
//                                          asked for goes to FILE as a line "session", each
//                                          binding as "id preferred_trigger", and the
//                                          desktop answers that it chose TRIGGER; a line "press ID"
//                                          on standard input sends Activated then Deactivated for
//                                          ID, "change TRIGGER" a ShortcutsChanged, "close" the
//                                          session's Closed, "leave" gives up the portal's name,
//                                          "return" takes it back; each prints "ok"
//   desktop_stand_in portal FILE TRIGGER REFUSAL
//                                          the same portal refusing: "session-cancelled" and
//                                          "session-failed" answer CreateSession with response 1
//                                          and 2, "bind-cancelled" answers BindShortcuts with 1,
//                                          "no-shortcuts" is a portal without global shortcuts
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

constexpr const char* kPortalXml = R"xml(<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
    <signal name="Activated">
      <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/>
    </signal>
    <signal name="ShortcutsChanged"><arg type="o"/><arg type="a(sa{sv})"/></signal>
  </interface>
</node>)xml";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
// A desktop portal that has other interfaces but no global shortcuts (as sway's has).
constexpr const char* kPortalWithoutShortcutsXml = R"xml(<node>
  <interface name="org.freedesktop.portal.OpenURI">
    <method name="OpenURI">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)xml";

struct StandIn {
    bool tray = false;
    bool portal = false;
    std::string record;  // the notifications' file
    std::string item_names;
    guint serial = 0;
    std::string trigger;              // the key the desktop "chose"
    std::string client, session, id;  // the portal's one client, its session and shortcut
    // The portal's answers: the Response codes of CreateSession and BindShortcuts.
    guint32 session_answer = 0, bind_answer = 0;
    const char* portal_xml = kPortalXml;
};

// The path of a portal object of `sender` named by the caller's `token` ("request", "session").
std::string portal_object(const char* kind, const char* sender, const char* token) {
    std::string who = sender[0] == ':' ? sender + 1 : sender;
    for (char& c : who)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/" + kind + "/" + who + "/" + token;
}

// The shortcut as the desktop describes it once bound.
GVariant* bound_shortcuts(const StandIn& self) {
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string("summon"));
    g_variant_builder_add(&properties, "{sv}", "trigger_description",
                          g_variant_new_string(self.trigger.c_str()));
    g_variant_builder_add(&shortcuts, "(s@a{sv})", self.id.c_str(),
                          g_variant_builder_end(&properties));
    return g_variant_builder_end(&shortcuts);
}

// Answers a portal call as the portal does: the Request object's path at once, then its Response
// signal, sent to the caller alone.
void respond(GDBusConnection* bus, GDBusMethodInvocation* call, const char* sender,
             GVariant* options, guint32 code, GVariant* results) {
    const char* token = "t";
    g_variant_lookup(options, "handle_token", "&s", &token);
    const std::string request = portal_object("request", sender, token);
    g_dbus_method_invocation_return_value(call, g_variant_new("(o)", request.c_str()));
    g_dbus_connection_emit_signal(bus, sender, request.c_str(), "org.freedesktop.portal.Request",
                                  "Response", g_variant_new("(u@a{sv})", code, results), nullptr);
}

void on_portal_call(GDBusConnection* bus, const char* sender, const char*, const char*,
                    const char* method, GVariant* args, GDBusMethodInvocation* call,
                    gpointer data) {
    auto* self = static_cast<StandIn*>(data);
    if (std::strcmp(method, "CreateSession") != 0 && std::strcmp(method, "BindShortcuts") != 0) {
        g_dbus_method_invocation_return_error(call, G_DBUS_ERROR, G_DBUS_ERROR_NOT_SUPPORTED,
                                              "the stand-in does not %s", method);
        return;
    }
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    if (std::strcmp(method, "CreateSession") == 0) {
        GVariant* options = g_variant_get_child_value(args, 0);
        const char* token = "s";
        g_variant_lookup(options, "session_handle_token", "&s", &token);
        self->client = sender;
        if (FILE* f = std::fopen(self->record.c_str(), "a")) {
            std::fputs("session\n", f);
            std::fclose(f);
        }
        if (self->session_answer == 0) {
            self->session = portal_object("session", sender, token);
            g_variant_builder_add(&results, "{sv}", "session_handle",
                                  g_variant_new_string(self->session.c_str()));
        }
        respond(bus, call, sender, options, self->session_answer, g_variant_builder_end(&results));
        g_variant_unref(options);
        return;
    }
    const char* session = nullptr;
    GVariant* shortcuts = nullptr;
    GVariant* options = nullptr;
    g_variant_get(args, "(&o@a(sa{sv})&s@a{sv})", &session, &shortcuts, nullptr, &options);
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts);
    const char* id = nullptr;
    GVariant* properties = nullptr;
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
        const char* preferred = "";
        g_variant_lookup(properties, "preferred_trigger", "&s", &preferred);
        if (FILE* f = std::fopen(self->record.c_str(), "a")) {
            std::fprintf(f, "%s %s\n", id, preferred);
            std::fclose(f);
        }
        self->id = id;
        g_variant_unref(properties);
    }
    if (self->bind_answer == 0)
        g_variant_builder_add(&results, "{sv}", "shortcuts", bound_shortcuts(*self));
    respond(bus, call, sender, options, self->bind_answer, g_variant_builder_end(&results));
    g_variant_unref(shortcuts);
    g_variant_unref(options);
}

GVariant* on_portal_get(GDBusConnection*, const char*, const char*, const char*, const char*,
                        GError**, gpointer) {
    return g_variant_new_uint32(1);
}

// How the portal refuses (REFUSAL of the portal mode); false for a word it does not know.
bool take_refusal(StandIn& self, const std::string& refusal) {
    if (refusal == "session-cancelled")
        self.session_answer = 1;
    else if (refusal == "session-failed")
        self.session_answer = 2;
    else if (refusal == "bind-cancelled")
        self.bind_answer = 1;
    else if (refusal == "no-shortcuts")
        self.portal_xml = kPortalWithoutShortcutsXml;
    else
        return false;
    return true;
}

// Gives up the portal's name ("ReleaseName") or takes it back ("RequestName"); true when done.
bool own_portal_name(GDBusConnection* bus, bool own) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        own ? "RequestName" : "ReleaseName",
        own ? g_variant_new("(su)", kPortalName, 4u /* DO_NOT_QUEUE */)
            : g_variant_new("(s)", kPortalName),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    guint32 outcome = 0;
    if (reply) {
        g_variant_get(reply, "(u)", &outcome);
        g_variant_unref(reply);
    }
    return outcome == 1;  // PRIMARY_OWNER, or RELEASED
}

// A line of standard input: "press ID", "change TRIGGER", "close", "leave" or "return".
gboolean on_command(GIOChannel* input, GIOCondition, gpointer data) {
    auto* self = static_cast<StandIn*>(data);
    gchar* line = nullptr;
    if (g_io_channel_read_line(input, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL)
        return G_SOURCE_REMOVE;
    const std::string command = g_strchomp(line);
    g_free(line);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    const char* to = self->client.c_str();
    bool done = true;
    if (command.rfind("press ", 0) == 0) {
        const std::string id = command.substr(6);
        for (const char* signal : {"Activated", "Deactivated"})
            g_dbus_connection_emit_signal(
                bus, to, kPortalPath, "org.freedesktop.portal.GlobalShortcuts", signal,
                g_variant_new("(ost@a{sv})", self->session.c_str(), id.c_str(),
                              guint64(g_get_monotonic_time() / 1000),
                              g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                nullptr);
    } else if (command.rfind("change ", 0) == 0) {
        self->trigger = command.substr(7);
        g_dbus_connection_emit_signal(
            bus, to, kPortalPath, "org.freedesktop.portal.GlobalShortcuts", "ShortcutsChanged",
            g_variant_new("(o@a(sa{sv}))", self->session.c_str(), bound_shortcuts(*self)), nullptr);
    } else if (command == "close") {
        g_dbus_connection_emit_signal(
            bus, to, self->session.c_str(), "org.freedesktop.portal.Session", "Closed",
            g_variant_new("(@a{sv})", g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
            nullptr);
    } else if (command == "leave" || command == "return") {
        done = own_portal_name(bus, command == "return");
    }
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    std::puts(done ? "ok" : "refused");
    std::fflush(stdout);
    return G_SOURCE_CONTINUE;
}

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
const GDBusInterfaceVTable kPortalVtable = {on_portal_call, on_portal_get, nullptr, {}};

}  // namespace

int run_remote_desktop(int argc, char** argv);
int run_screenshot(int argc, char** argv);

int main(int argc, char** argv) {
    StandIn self;
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "remote-desktop") return run_remote_desktop(argc, argv);
    if (mode == "screenshot") return run_screenshot(argc, argv);
    if (mode == "tray" && argc == 2) {
        self.tray = true;
    } else if (mode == "notifications" && argc == 3) {
        self.record = argv[2];
    } else if (mode == "portal" && (argc == 4 || (argc == 5 && take_refusal(self, argv[4])))) {
        self.portal = true;
        self.record = argv[2];
        self.trigger = argv[3];
    } else {
        std::fputs(
            "usage: desktop_stand_in tray | notifications FILE | portal FILE TRIGGER [REFUSAL] | "
            "remote-desktop FILE grant|refuse|wait | screenshot FILE URI\n",
            stderr);
        return 2;
    }
    GDBusConnection* bus = stand_in::session_bus();
    if (!bus) return 1;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(self.tray     ? kWatcherXml
                                                       : self.portal ? self.portal_xml
                                                                     : kNotificationsXml,
                                                       nullptr);
    const char* path = self.tray     ? "/StatusNotifierWatcher"
                       : self.portal ? kPortalPath
                                     : "/org/freedesktop/Notifications";
    const guint object = stand_in::register_object(bus, path, node->interfaces[0],
                                                   self.portal ? &kPortalVtable : &kVtable, &self);
    g_dbus_node_info_unref(node);  // the registration holds its interface
    const char* name = self.tray     ? "org.kde.StatusNotifierWatcher"
                       : self.portal ? kPortalName
                                     : "org.freedesktop.Notifications";
    if (object == 0 || !stand_in::own_name(bus, name)) return 1;
    stand_in::run_until_signal(self.portal ? on_command : nullptr, &self);
    g_dbus_connection_unregister_object(bus, object);
    g_object_unref(bus);
    return 0;
}
