#include "platform/linux/app/single_instance.h"

#include <utility>

#include "log/log.h"
#include "platform/linux/base/handles.h"

namespace gyrolune::platform {
namespace linux_host {
namespace {

struct Claimed {
    GApplication* instance = nullptr;
    std::string request;
    std::function<void(const std::string& name)> handler;
};

Claimed& claimed() {
    static Claimed c;
    return c;
}

void on_action(GSimpleAction* action, GVariant*, gpointer) {
    const std::string name = g_action_get_name(G_ACTION(action));
    if (claimed().handler) claimed().handler(name);
}

// Whether some connection owns `name` on the bus; false when the bus cannot say.
bool name_has_owner(GDBusConnection* bus, std::string_view name) {
    handle::Variant reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", std::string(name).c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    gboolean owned = FALSE;
    if (reply) g_variant_get(reply.get(), "(b)", &owned);
    return owned;
}

}  // namespace

GApplication* take_claimed_instance() {
    return std::exchange(claimed().instance, nullptr);
}

std::string take_claimed_request() {
    return std::exchange(claimed().request, std::string());
}

void set_instance_request_handler(std::function<void(const std::string& name)> handler) {
    claimed().handler = std::move(handler);
}

}  // namespace linux_host

InstanceClaim claim_single_instance(std::string_view bundle_id,
                                    std::span<const std::string_view> request_names,
                                    std::string_view request, bool only_hand_over) {
    const std::string id(bundle_id);
    if (!g_application_id_is_valid(id.c_str())) {
        return only_hand_over ? InstanceClaim::not_running : InstanceClaim::unavailable;
    }
    if (only_hand_over) {
        // Asked of a running instance only: with none, nobody takes the name even for a moment
        // (a start at the same moment would hand over to this one as it ends).
        handle::Object<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        if (!bus || !linux_host::name_has_owner(bus.get(), bundle_id))
            return InstanceClaim::not_running;
    }
    handle::Object<GApplication> app(g_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    for (const std::string_view name : request_names) {
        handle::Object<GSimpleAction> action(
            g_simple_action_new(std::string(name).c_str(), nullptr));
        g_signal_connect(action.get(), "activate", G_CALLBACK(linux_host::on_action), nullptr);
        g_action_map_add_action(G_ACTION_MAP(app.get()), G_ACTION(action.get()));
    }
    handle::Error error;
    if (!g_application_register(app.get(), nullptr, error.out())) {
        if (only_hand_over) return InstanceClaim::not_running;
        // Without a session bus there is no single instance; the application still runs.
        gesture::log_line(std::string("single instance unavailable: ") +
                          handle::message_of(error, "?"));
        return InstanceClaim::unavailable;
    }
    if (g_application_get_is_remote(app.get())) {
        if (request.empty())
            g_application_activate(app.get());
        else
            g_action_group_activate_action(G_ACTION_GROUP(app.get()), std::string(request).c_str(),
                                           nullptr);
        // The call leaves before this process does.
        if (GDBusConnection* bus = g_application_get_dbus_connection(app.get()))
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        return InstanceClaim::handed_over;
    }
    // The running one ended between the check and the claim.
    if (only_hand_over) return InstanceClaim::not_running;
    linux_host::claimed().instance = app.release();
    linux_host::claimed().request = std::string(request);
    return InstanceClaim::first;
}

}  // namespace gyrolune::platform
