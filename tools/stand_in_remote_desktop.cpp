// desktop_stand_in remote-desktop FILE ANSWER: the desktop portal's remote desktop, as GNOME or KDE
// Plasma offer it, for the tests of keys posted through it. It offers a keyboard and writes what it
// is asked to FILE, one line each:
//
//   create                                   a session was made
//   select types=T persist=P token=TOKEN     the devices asked for, the persist mode and the
//                                            restore token given ("-" for none)
//   start asked | start restored | start refused | start held
//                                            consent asked of the user, a token of its own given
//                                            back (nothing asked), refused, or left waiting
//   key CODE down | key CODE up              each NotifyKeyboardKeycode into a started session
//   close                                    the client closed its session
//
// ANSWER is how the user answers a consent dialog: grant, refuse, or wait (the dialog stays open
// until a line "grant" or "refuse" on standard input). Every granted Start hands back a fresh
// restore token. A line "close" on standard input closes the session from the desktop's side
// (its Closed signal). Each line of standard input prints "ok".
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "stand_in_bus.h"

int run_remote_desktop(int argc, char** argv);

namespace {

constexpr const char* kXml = R"xml(<node>
  <interface name="org.freedesktop.portal.RemoteDesktop">
    <method name="CreateSession">
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="SelectDevices">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="NotifyKeyboardKeycode">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="i" direction="in"/><arg type="u" direction="in"/>
    </method>
    <property name="AvailableDeviceTypes" type="u" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
    <signal name="Closed"><arg type="a{sv}"/></signal>
  </interface>
</node>)xml";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";

struct RemoteDesktop {
    GDBusConnection* bus = nullptr;
    GDBusNodeInfo* node = nullptr;
    std::string record, answer;
    std::string client, session;
    guint session_object = 0;
    bool started = false;
    std::string held_request;  // a Start whose dialog is still open
    bool restoring = false;    // the devices were selected with a token of its own
    std::set<std::string> tokens;
    unsigned issued = 0;
};

void note(const RemoteDesktop& self, const std::string& line) {
    if (FILE* f = std::fopen(self.record.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::string portal_object(const char* kind, const std::string& sender, const char* token) {
    std::string who = sender[0] == ':' ? sender.substr(1) : sender;
    for (char& c : who)
        if (c == '.') c = '_';
    return std::string(kPath) + "/" + kind + "/" + who + "/" + token;
}

void respond(RemoteDesktop& self, const std::string& request, guint32 code, GVariant* results) {
    g_dbus_connection_emit_signal(self.bus, self.client.c_str(), request.c_str(),
                                  "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(u@a{sv})", code, results), nullptr);
}

// The Request object's path, answered at once; its Response follows.
std::string request_of(GDBusMethodInvocation* call, const std::string& sender, GVariant* options) {
    const char* token = "t";
    g_variant_lookup(options, "handle_token", "&s", &token);
    const std::string request = portal_object("request", sender, token);
    g_dbus_method_invocation_return_value(call, g_variant_new("(o)", request.c_str()));
    return request;
}

GVariant* empty() {
    return g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0);
}

// The user's answer to the consent dialog of the Start waiting at `request`.
void answer_start(RemoteDesktop& self, const std::string& request, bool grant) {
    if (!grant) {
        note(self, "start refused");
        respond(self, request, 1, empty());
        return;
    }
    self.started = true;
    const std::string token = "token-" + std::to_string(++self.issued);
    self.tokens.insert(token);
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "devices", g_variant_new_uint32(1));
    g_variant_builder_add(&results, "{sv}", "restore_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&results, "{sv}", "persist_mode", g_variant_new_uint32(2));
    respond(self, request, 0, g_variant_builder_end(&results));
}

void drop_session(RemoteDesktop& self) {
    if (self.session_object != 0)
        g_dbus_connection_unregister_object(self.bus, self.session_object);
    self.session_object = 0;
    self.session.clear();
    self.started = false;
}

void on_session_call(GDBusConnection*, const char*, const char*, const char*, const char*,
                     GVariant*, GDBusMethodInvocation* call, gpointer data) {
    auto& self = *static_cast<RemoteDesktop*>(data);
    note(self, "close");
    g_dbus_method_invocation_return_value(call, nullptr);
    drop_session(self);
}

const GDBusInterfaceVTable kSessionVtable = {on_session_call, nullptr, nullptr, {}};

void on_call(GDBusConnection*, const char* sender, const char*, const char*, const char* method,
             GVariant* args, GDBusMethodInvocation* call, gpointer data) {
    auto& self = *static_cast<RemoteDesktop*>(data);
    self.client = sender;
    if (std::strcmp(method, "CreateSession") == 0) {
        GVariant* options = g_variant_get_child_value(args, 0);
        const char* token = "s";
        g_variant_lookup(options, "session_handle_token", "&s", &token);
        drop_session(self);
        self.session = portal_object("session", sender, token);
        self.session_object = g_dbus_connection_register_object(
            self.bus, self.session.c_str(), self.node->interfaces[1], &kSessionVtable, &self,
            nullptr, nullptr);
        note(self, "create");
        const std::string request = request_of(call, sender, options);
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&results, "{sv}", "session_handle",
                              g_variant_new_string(self.session.c_str()));
        respond(self, request, 0, g_variant_builder_end(&results));
        g_variant_unref(options);
    } else if (std::strcmp(method, "SelectDevices") == 0) {
        GVariant* options = g_variant_get_child_value(args, 1);
        guint32 types = 0, persist = 0;
        const char* token = "-";
        g_variant_lookup(options, "types", "u", &types);
        g_variant_lookup(options, "persist_mode", "u", &persist);
        g_variant_lookup(options, "restore_token", "&s", &token);
        note(self, "select types=" + std::to_string(types) + " persist=" + std::to_string(persist) +
                       " token=" + token);
        // A token of its own is the consent given before.
        self.restoring = self.tokens.count(token) != 0;
        respond(self, request_of(call, sender, options), 0, empty());
        g_variant_unref(options);
    } else if (std::strcmp(method, "Start") == 0) {
        GVariant* options = g_variant_get_child_value(args, 2);
        const std::string request = request_of(call, sender, options);
        g_variant_unref(options);
        if (std::exchange(self.restoring, false)) {
            note(self, "start restored");
            answer_start(self, request, true);
        } else if (self.answer == "wait") {
            note(self, "start held");
            self.held_request = request;
        } else {
            if (self.answer == "grant") note(self, "start asked");
            answer_start(self, request, self.answer == "grant");
        }
    } else if (std::strcmp(method, "NotifyKeyboardKeycode") == 0) {
        const char* session = nullptr;
        gint32 code = 0;
        guint32 state = 0;
        g_variant_get(args, "(&o@a{sv}iu)", &session, nullptr, &code, &state);
        if (!self.started || self.session != session) {
            g_dbus_method_invocation_return_error(call, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED,
                                                  "session not started");
            return;
        }
        note(self, "key " + std::to_string(code) + (state ? " down" : " up"));
        g_dbus_method_invocation_return_value(call, nullptr);
    }
}

GVariant* on_get(GDBusConnection*, const char*, const char*, const char*, const char* property,
                 GError**, gpointer) {
    return g_variant_new_uint32(std::strcmp(property, "AvailableDeviceTypes") == 0 ? 1 : 2);
}

const GDBusInterfaceVTable kVtable = {on_call, on_get, nullptr, {}};

gboolean on_command(GIOChannel* input, GIOCondition, gpointer data) {
    auto& self = *static_cast<RemoteDesktop*>(data);
    gchar* line = nullptr;
    if (g_io_channel_read_line(input, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL)
        return G_SOURCE_REMOVE;
    const std::string command = g_strchomp(line);
    g_free(line);
    if ((command == "grant" || command == "refuse") && !self.held_request.empty()) {
        const std::string request = self.held_request;
        self.held_request.clear();
        if (command == "grant") note(self, "start asked");
        answer_start(self, request, command == "grant");
    } else if (command == "close" && !self.session.empty()) {
        g_dbus_connection_emit_signal(self.bus, self.client.c_str(), self.session.c_str(),
                                      "org.freedesktop.portal.Session", "Closed",
                                      g_variant_new("(@a{sv})", empty()), nullptr);
        drop_session(self);
    }
    g_dbus_connection_flush_sync(self.bus, nullptr, nullptr);
    std::puts("ok");
    std::fflush(stdout);
    return G_SOURCE_CONTINUE;
}

}  // namespace

int run_remote_desktop(int argc, char** argv) {
    RemoteDesktop self;
    if (argc != 4 || (std::strcmp(argv[3], "grant") != 0 && std::strcmp(argv[3], "refuse") != 0 &&
                      std::strcmp(argv[3], "wait") != 0)) {
        std::fputs("usage: desktop_stand_in remote-desktop FILE grant|refuse|wait\n", stderr);
        return 2;
    }
    self.record = argv[2];
    self.answer = argv[3];
    self.bus = stand_in::session_bus();
    if (!self.bus) return 1;
    self.node = g_dbus_node_info_new_for_xml(kXml, nullptr);
    if (stand_in::register_object(self.bus, kPath, self.node->interfaces[0], &kVtable, &self) ==
            0 ||
        !stand_in::own_name(self.bus, "org.freedesktop.portal.Desktop"))
        return 1;
    stand_in::run_until_signal(on_command, &self);
    drop_session(self);
    g_dbus_node_info_unref(self.node);
    g_object_unref(self.bus);
    return 0;
}
