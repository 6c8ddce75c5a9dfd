#include "platform/linux/portal/portal_registry.h"

#include <mutex>
#include <utility>
#include <vector>

#include "log/log.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/portal/portal_request.h"

namespace gyrolune::platform::linux_portal {
namespace {

// A portal that D-Bus starts on first use answers once it is up.
constexpr int kRegisterLimitMs = 10000;
constexpr const char* kKey = "gyrolune-portal-registration";

// One connection's registration, kept on the connection itself.
struct Registration {
    GDBusConnection* bus = nullptr;  // not held: the registration goes with the connection
    bool settled = false;
    std::vector<std::pair<handle::MainContext, std::function<void()>>> waiting;
    // NameOwnerChanged of the portal's name. Never unsubscribed: the registration is freed only as
    // the connection is finalised, when its subscriptions are already gone (unsubscribing then
    // reads the connection's freed tables), and no signal can arrive after that.
    guint owner_changes = 0;
};

std::mutex& registry_mutex() {
    static std::mutex mu;
    return mu;
}

std::string& app_id() {
    static std::string id;
    return id;
}

// Runs `then` in `context`: here when it is this thread's, else on its next turn there.
void run_in(GMainContext* context, std::function<void()> then) {
    handle::MainContext here(g_main_context_ref_thread_default());
    if (here.get() == context) return then();
    g_main_context_invoke_full(
        context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(then)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void on_registered(GObject* source, GAsyncResult* result, gpointer) {
    GDBusConnection* bus = G_DBUS_CONNECTION(source);
    const handle::Object<GDBusConnection> hold(bus);  // the call's reference
    handle::Error error;
    handle::Variant reply(g_dbus_connection_call_finish(bus, result, error.out()));
    if (reply) {
        gesture::log_line("portal registry: registered as " + app_id());
    } else {
        const bool absent =
            g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
            g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
        gesture::log_line(std::string("portal registry: ") + (absent ? "none" : "not registered") +
                          " (" + handle::message_of(error) + "); going on");
    }
    std::vector<std::pair<handle::MainContext, std::function<void()>>> waiting;
    {
        std::lock_guard lock(registry_mutex());
        auto* registration = static_cast<Registration*>(g_object_get_data(G_OBJECT(bus), kKey));
        if (registration == nullptr) return;
        registration->settled = true;
        waiting = std::exchange(registration->waiting, {});
    }
    for (auto& [context, then] : waiting) run_in(context.get(), std::move(then));
}

// The portal that knew the app id left the bus: the next one (started again on demand, say) is told
// anew before its first request.
void on_owner_changed(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, gpointer) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
    const char *old_owner = nullptr, *new_owner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", nullptr, &old_owner, &new_owner);
    if (*old_owner == '\0') return;  // came on the bus (the registration's own call starts it)
    std::lock_guard lock(registry_mutex());
    auto* registration = static_cast<Registration*>(g_object_get_data(G_OBJECT(bus), kKey));
    if (registration != nullptr && registration->settled) registration->settled = false;
}

}  // namespace

void set_host_app_id(std::string id) {
    std::lock_guard lock(registry_mutex());
    app_id() = std::move(id);
}

void after_registration(GDBusConnection* bus, std::function<void()> then) {
    std::string id;
    {
        std::unique_lock lock(registry_mutex());
        id = app_id();
        auto* registration = static_cast<Registration*>(g_object_get_data(G_OBJECT(bus), kKey));
        if (!id.empty() && (registration == nullptr || !registration->settled)) {
            if (registration == nullptr) {
                registration = new Registration{.bus = bus};
                g_object_set_data_full(G_OBJECT(bus), kKey, registration,
                                       [](gpointer r) { delete static_cast<Registration*>(r); });
                registration->owner_changes = g_dbus_connection_signal_subscribe(
                    bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                    "/org/freedesktop/DBus", kPortalName, G_DBUS_SIGNAL_FLAGS_NONE,
                    on_owner_changed, nullptr, nullptr);
            }
            // The first to wait asks; the others wait with it.
            const bool first = registration->waiting.empty();
            registration->waiting.emplace_back(g_main_context_ref_thread_default(),
                                               std::move(then));
            if (!first) return;
            lock.unlock();
            g_dbus_connection_call(
                bus, kPortalName, kPortalPath, kRegistryInterface, "Register",
                g_variant_new("(s@a{sv})", id.c_str(),
                              g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                nullptr, G_DBUS_CALL_FLAGS_NONE, kRegisterLimitMs, nullptr, on_registered,
                g_object_ref(bus));
            return;
        }
    }
    then();
}

}  // namespace gyrolune::platform::linux_portal
