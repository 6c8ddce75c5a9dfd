// What every desktop_stand_in mode does on the session bus around its own interface: connect,
// put its object at a path, own its well-known name and print "ready", then run until it is
// ended by SIGTERM or SIGINT. Each failure is said on stderr before the caller returns 1.
#pragma once

#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>

namespace stand_in {

// The session bus, or nullptr after saying why.
inline GDBusConnection* session_bus() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "desktop_stand_in: no session bus: %s\n", error->message);
        g_error_free(error);
    }
    return bus;
}

// Serves interface at path through vtable with data; the registration's id, or 0 after saying why.
inline guint register_object(GDBusConnection* bus, const char* path, GDBusInterfaceInfo* interface,
                             const GDBusInterfaceVTable* vtable, gpointer data) {
    GError* error = nullptr;
    const guint object =
        g_dbus_connection_register_object(bus, path, interface, vtable, data, nullptr, &error);
    if (object == 0) {
        std::fprintf(stderr, "desktop_stand_in: %s\n", error->message);
        g_error_free(error);
    }
    return object;
}

// Takes name without queueing for it, then prints "ready"; false after saying that it is taken.
inline bool own_name(GDBusConnection* bus, const char* name) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name, 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    guint32 outcome = 0;
    if (reply) {
        g_variant_get(reply, "(u)", &outcome);
        g_variant_unref(reply);
    }
    if (outcome != 1 /* PRIMARY_OWNER */) {
        std::fprintf(stderr, "desktop_stand_in: %s is taken\n", name);
        return false;
    }
    std::puts("ready");
    std::fflush(stdout);
    return true;
}

// Runs the main loop until SIGTERM or SIGINT; with on_input, standard input is watched by it.
inline void run_until_signal(GIOFunc on_input = nullptr, gpointer data = nullptr) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    if (on_input) {
        GIOChannel* input = g_io_channel_unix_new(0);
        g_io_add_watch(input, G_IO_IN, on_input, data);
        g_io_channel_unref(input);
    }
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
}

}  // namespace stand_in
