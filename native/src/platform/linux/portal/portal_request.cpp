#include "platform/linux/portal/portal_request.h"

#include <atomic>
#include <memory>

namespace gyrolune::platform::linux_portal {
namespace {

struct Pending {
    GDBusConnection* bus = nullptr;
    guint subscription = 0;
    ResponseHandler done;
    bool answered = false;

    void answer(guint32 code, GVariant* results) {
        if (answered) return;
        answered = true;
        if (subscription != 0) g_dbus_connection_signal_unsubscribe(bus, subscription);
        subscription = 0;
        if (done) done(code, results);
    }
};

// The Request object's path the portal will use for `token`.
std::string request_path(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

}  // namespace

std::string next_token() {
    static std::atomic<unsigned> counter{0};
    return "gyrolune" + std::to_string(++counter);
}

void call_with_request(GDBusConnection* bus, const char* interface, const char* method,
                       GVariant* parameters, const std::string& token, ResponseHandler done) {
    // Shared by the signal and the call's reply; each keeps it alive until it has run.
    auto* pending = new std::shared_ptr<Pending>(std::make_shared<Pending>());
    (*pending)->bus = bus;
    (*pending)->done = std::move(done);
    auto* for_signal = new std::shared_ptr<Pending>(*pending);
    (*pending)->subscription = g_dbus_connection_signal_subscribe(
        bus, kPortalName, "org.freedesktop.portal.Request", "Response",
        request_path(bus, token).c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters, gpointer data) {
            guint32 code = 2;
            GVariant* results = nullptr;
            g_variant_get(parameters, "(u@a{sv})", &code, &results);
            (*static_cast<std::shared_ptr<Pending>*>(data))->answer(code, results);
            if (results != nullptr) g_variant_unref(results);
        },
        for_signal, [](gpointer data) { delete static_cast<std::shared_ptr<Pending>*>(data); });
    g_dbus_connection_call(
        bus, kPortalName, kPortalPath, interface, method, parameters, G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* owner = static_cast<std::shared_ptr<Pending>*>(data);
            GError* error = nullptr;
            GVariant* reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply != nullptr) g_variant_unref(reply);
            if (error != nullptr) {
                g_error_free(error);
                (*owner)->answer(2, nullptr);
            }
            delete owner;
        },
        pending);
}

}  // namespace gyrolune::platform::linux_portal
