// desktop_stand_in screenshot FILE URI: the desktop portal's screenshots, as a desktop's portal
// backend offers them, for the tests of the dial's screenshot. Each Screenshot request writes a
// line "screenshot interactive=I modal=M" to FILE (each true or false, as the caller asked) and is
// answered as a picture saved at URI (Response 0 with "uri").
#include <gio/gio.h>

#include <cstdio>
#include <string>

#include "stand_in_bus.h"

int run_screenshot(int argc, char** argv);

namespace {

constexpr const char* kXml = R"xml(<node>
  <interface name="org.freedesktop.portal.Screenshot">
    <method name="Screenshot">
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)xml";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";

struct Screenshots {
    std::string record, uri;
};

bool option(GVariant* options, const char* name) {
    gboolean value = FALSE;
    g_variant_lookup(options, name, "b", &value);
    return value;
}

// The Request object's path for the caller's token, as the portal names it.
std::string request_path(const char* sender, const char* token) {
    std::string who = sender[0] == ':' ? sender + 1 : sender;
    for (char& c : who)
        if (c == '.') c = '_';
    return std::string(kPath) + "/request/" + who + "/" + token;
}

void on_call(GDBusConnection* bus, const char* sender, const char*, const char*, const char* method,
             GVariant* args, GDBusMethodInvocation* call, gpointer data) {
    auto* self = static_cast<Screenshots*>(data);
    if (std::string(method) != "Screenshot") {
        g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.DBus.Error.UnknownMethod",
                                                   method);
        return;
    }
    const char* parent = nullptr;
    GVariant* options = nullptr;
    g_variant_get(args, "(&s@a{sv})", &parent, &options);
    if (FILE* f = std::fopen(self->record.c_str(), "a")) {
        std::fprintf(f, "screenshot interactive=%s modal=%s\n",
                     option(options, "interactive") ? "true" : "false",
                     option(options, "modal") ? "true" : "false");
        std::fclose(f);
    }
    const char* token = "t";
    g_variant_lookup(options, "handle_token", "&s", &token);
    const std::string request = request_path(sender, token);
    g_variant_unref(options);
    // The path at once, then the answer on it (after the reply, on the same connection).
    g_dbus_method_invocation_return_value(call, g_variant_new("(o)", request.c_str()));
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "uri", g_variant_new_string(self->uri.c_str()));
    g_dbus_connection_emit_signal(bus, sender, request.c_str(), "org.freedesktop.portal.Request",
                                  "Response", g_variant_new("(ua{sv})", 0u, &results), nullptr);
}

GVariant* on_get(GDBusConnection*, const char*, const char*, const char*, const char*, GError**,
                 gpointer) {
    return g_variant_new_uint32(1);
}

const GDBusInterfaceVTable kVtable = {on_call, on_get, nullptr, {}};

}  // namespace

int run_screenshot(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: desktop_stand_in screenshot FILE URI\n", stderr);
        return 2;
    }
    Screenshots self{argv[2], argv[3]};
    GDBusConnection* bus = stand_in::session_bus();
    if (!bus) return 1;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
    const guint object =
        stand_in::register_object(bus, kPath, node->interfaces[0], &kVtable, &self);
    g_dbus_node_info_unref(node);  // the registration holds its interface
    if (object == 0 || !stand_in::own_name(bus, "org.freedesktop.portal.Desktop")) return 1;
    stand_in::run_until_signal();
    g_dbus_connection_unregister_object(bus, object);
    g_object_unref(bus);
    return 0;
}
