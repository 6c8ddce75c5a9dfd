// desktop_stand_in portal FILE TRIGGER [REFUSAL]: the desktop portal's global shortcuts, for the
// tests of the summon shortcut in a Wayland session. It writes what it is asked to FILE, one line
// each:
//
//   session                    a session was asked for
//   ID PREFERRED_TRIGGER       a shortcut to bind; the desktop answers that it chose TRIGGER
//   register APPID             a host app registered its id (only with "unregistered")
//   close TOKEN                the client closed its request TOKEN (Request.Close)
//
// REFUSAL makes it a portal that does not play along: "session-cancelled" and "session-failed"
// answer CreateSession with response 1 and 2, "bind-cancelled" answers BindShortcuts with 1,
// "no-shortcuts" is a portal without global shortcuts, "session-silent" and "bind-silent" never
// answer CreateSession or BindShortcuts, "bad-response" answers CreateSession with a Response of
// another type, and "unregistered" is a current portal with a registry of host apps, refusing
// sessions to a caller that did not register ("An app id is required").
//
// A line on standard input: "press ID" sends Activated then Deactivated for ID, "change TRIGGER"
// a ShortcutsChanged, "close" the session's Closed, "bad-press" and "bad-change" an Activated and
// a ShortcutsChanged of another type (as any program that took the portal's name may send),
// "leave" gives up the portal's name, "return" takes it back; each prints "ok".
//
// It prints "ready" once it owns the portal's name and runs until it is ended by a signal.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "stand_in_bus.h"

int run_shortcuts(int argc, char** argv);

namespace {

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
// A current portal's registry of host apps, beside the global shortcuts.
constexpr const char* kRegistryXml = R"xml(<node>
  <interface name="org.freedesktop.host.portal.Registry">
    <method name="Register">
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
    </method>
    <property name="version" type="u" access="read"/>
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

struct Portal {
    std::string record;
    std::string trigger;              // the key the desktop "chose"
    std::string client, session, id;  // the portal's one client, its session and shortcut
    // The portal's answers: the Response codes of CreateSession and BindShortcuts.
    guint32 session_answer = 0, bind_answer = 0;
    const char* portal_xml = kPortalXml;
    // Answers that never come, and one of the wrong type.
    bool session_silent = false, bind_silent = false, bad_response = false;
    // A registry of host apps, and the callers that registered.
    bool registry = false;
    std::string registered;  // unique names, one a line
};

void record_line(const Portal& self, const std::string& line) {
    if (FILE* f = std::fopen(self.record.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

// The path of a portal object of `sender` named by the caller's `token` ("request", "session").
std::string portal_object(const char* kind, const char* sender, const char* token) {
    std::string who = sender[0] == ':' ? sender + 1 : sender;
    for (char& c : who)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/" + kind + "/" + who + "/" + token;
}

// The shortcut as the desktop describes it once bound.
GVariant* bound_shortcuts(const Portal& self) {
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

// The request's path, with no Response ever sent on it.
void answer_never(GDBusMethodInvocation* call, const char* sender, GVariant* options) {
    const char* token = "t";
    g_variant_lookup(options, "handle_token", "&s", &token);
    const std::string request = portal_object("request", sender, token);
    g_dbus_method_invocation_return_value(call, g_variant_new("(o)", request.c_str()));
}

void on_portal_call(GDBusConnection* bus, const char* sender, const char*, const char*,
                    const char* method, GVariant* args, GDBusMethodInvocation* call,
                    gpointer data) {
    auto* self = static_cast<Portal*>(data);
    if (std::strcmp(method, "Register") == 0) {
        const char* app = nullptr;
        g_variant_get(args, "(&s@a{sv})", &app, nullptr);
        self->registered += std::string(sender) + "\n";
        record_line(*self, std::string("register ") + app);
        g_dbus_method_invocation_return_value(call, nullptr);
        return;
    }
    if (self->registry && self->registered.find(std::string(sender) + "\n") == std::string::npos) {
        g_dbus_method_invocation_return_error(call, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED,
                                              "An app id is required");
        return;
    }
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
        record_line(*self, "session");
        if (self->session_silent || self->bad_response) {
            answer_never(call, sender, options);
            if (self->bad_response) {
                const char* request = "t";
                g_variant_lookup(options, "handle_token", "&s", &request);
                g_dbus_connection_emit_signal(bus, sender,
                                              portal_object("request", sender, request).c_str(),
                                              "org.freedesktop.portal.Request", "Response",
                                              g_variant_new("(s)", "not an answer"), nullptr);
            }
            g_variant_builder_clear(&results);
            g_variant_unref(options);
            return;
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
        record_line(*self, std::string(id) + " " + preferred);
        self->id = id;
        g_variant_unref(properties);
    }
    if (self->bind_silent) {
        answer_never(call, sender, options);
        g_variant_builder_clear(&results);
        g_variant_unref(shortcuts);
        g_variant_unref(options);
        return;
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
bool take_refusal(Portal& self, const std::string& refusal) {
    if (refusal == "session-cancelled")
        self.session_answer = 1;
    else if (refusal == "session-failed")
        self.session_answer = 2;
    else if (refusal == "bind-cancelled")
        self.bind_answer = 1;
    else if (refusal == "no-shortcuts")
        self.portal_xml = kPortalWithoutShortcutsXml;
    else if (refusal == "session-silent")
        self.session_silent = true;
    else if (refusal == "bind-silent")
        self.bind_silent = true;
    else if (refusal == "bad-response")
        self.bad_response = true;
    else if (refusal == "unregistered")
        self.registry = true;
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

// Each Request.Close the caller sends goes to the record as "close REQUEST-TOKEN" (no object is
// kept for requests, so the filter sees it before the bus refuses it).
GDBusMessage* on_message(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                         gpointer data) {
    const auto* self = static_cast<Portal*>(data);
    if (incoming &&
        g_strcmp0(g_dbus_message_get_interface(message), "org.freedesktop.portal.Request") == 0 &&
        g_strcmp0(g_dbus_message_get_member(message), "Close") == 0) {
        const std::string path = g_dbus_message_get_path(message);
        record_line(*self, "close " + path.substr(path.rfind('/') + 1));
    }
    return message;
}

// A line of standard input: "press ID", "change TRIGGER", "close", "leave" or "return".
gboolean on_command(GIOChannel* input, GIOCondition, gpointer data) {
    auto* self = static_cast<Portal*>(data);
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
    } else if (command == "bad-press" || command == "bad-change") {
        // Another signature than the portal's, as any program that took its name may send.
        g_dbus_connection_emit_signal(bus, to, kPortalPath,
                                      "org.freedesktop.portal.GlobalShortcuts",
                                      command == "bad-press" ? "Activated" : "ShortcutsChanged",
                                      g_variant_new("(s)", "toggle-dial"), nullptr);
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

const GDBusInterfaceVTable kPortalVtable = {on_portal_call, on_portal_get, nullptr, {}};

}  // namespace

int run_shortcuts(int argc, char** argv) {
    Portal self;
    if (argc < 4 || argc > 5 || (argc == 5 && !take_refusal(self, argv[4]))) {
        std::fputs("usage: desktop_stand_in portal FILE TRIGGER [REFUSAL]\n", stderr);
        return 2;
    }
    self.record = argv[2];
    self.trigger = argv[3];
    GDBusConnection* bus = stand_in::session_bus();
    if (!bus) return 1;
    guint objects[2] = {0, 0};
    const char* xml[2] = {self.portal_xml, self.registry ? kRegistryXml : nullptr};
    for (int i = 0; i < 2 && xml[i]; ++i) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml[i], nullptr);
        objects[i] =
            stand_in::register_object(bus, kPortalPath, node->interfaces[0], &kPortalVtable, &self);
        g_dbus_node_info_unref(node);  // the registration holds its interface
        if (objects[i] == 0) return 1;
    }
    g_dbus_connection_add_filter(bus, on_message, &self, nullptr);
    if (!stand_in::own_name(bus, kPortalName)) return 1;
    stand_in::run_until_signal(on_command, &self);
    for (const guint object : objects)
        if (object != 0) g_dbus_connection_unregister_object(bus, object);
    g_object_unref(bus);
    return 0;
}
