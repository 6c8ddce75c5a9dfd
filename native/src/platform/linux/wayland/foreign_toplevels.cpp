#include "platform/linux/wayland/foreign_toplevels.h"

#include <wayland-client-protocol.h>

#include <algorithm>
#include <list>

#include "platform/linux/wayland/connection.h"
#include "platform/linux/wayland/protocols.h"

namespace gyrolune::platform::linux_wayland {

namespace {

// One window: what the compositor said last, applied at its `done` event.
struct Toplevel {
    wl_proxy* handle = nullptr;
    std::string app_id, pending_app_id;
    bool activated = false, pending_activated = false;
    bool closed = false;
};

}  // namespace

struct ForeignToplevels::Parts {
    std::unique_ptr<Connection> connection;
    wl_proxy* seat = nullptr;
    wl_proxy* manager = nullptr;
    std::list<Toplevel> toplevels;  // in the order announced; stable addresses for the listeners

    ~Parts() {
        for (Toplevel& t : toplevels)
            if (t.handle != nullptr) wl_proxy_destroy(t.handle);
        if (manager != nullptr) wl_proxy_destroy(manager);
        if (seat != nullptr) wl_proxy_destroy(seat);
    }

    // Answers the compositor's news; closed windows are let go.
    bool refresh() {
        if (!connection->roundtrip()) return false;
        for (auto it = toplevels.begin(); it != toplevels.end();) {
            if (!it->closed) {
                ++it;
                continue;
            }
            wl_proxy_marshal_flags(it->handle, toplevel::destroy, nullptr,
                                   wl_proxy_get_version(it->handle), WL_MARSHAL_FLAG_DESTROY);
            it = toplevels.erase(it);
        }
        return true;
    }
};

namespace {

Toplevel& of(void* data) {
    return *static_cast<Toplevel*>(data);
}

const ToplevelHandleListener handle_listener = {
    [](void*, wl_proxy*, const char*) {},
    [](void* data, wl_proxy*, const char* app_id) { of(data).pending_app_id = app_id; },
    [](void*, wl_proxy*, wl_proxy*) {},
    [](void*, wl_proxy*, wl_proxy*) {},
    [](void* data, wl_proxy*, wl_array* state) {
        bool activated = false;
        const auto* values = static_cast<const std::uint32_t*>(state->data);
        for (std::size_t i = 0; i < state->size / sizeof(std::uint32_t); ++i)
            activated = activated || values[i] == toplevel::state_activated;
        of(data).pending_activated = activated;
    },
    [](void* data, wl_proxy*) {
        Toplevel& t = of(data);
        t.app_id = t.pending_app_id;
        t.activated = t.pending_activated;
    },
    [](void* data, wl_proxy*) { of(data).closed = true; },
    [](void*, wl_proxy*, wl_proxy*) {},
};

const ToplevelManagerListener manager_listener = {
    [](void* data, wl_proxy*, wl_proxy* handle) {
        auto& parts = *static_cast<ForeignToplevels::Parts*>(data);
        Toplevel& t = parts.toplevels.emplace_back();
        t.handle = handle;
        wl_proxy_add_listener(handle,
                              reinterpret_cast<void (**)(void)>(
                                  const_cast<ToplevelHandleListener*>(&handle_listener)),
                              &t);
    },
    [](void*, wl_proxy*) {},
};

}  // namespace

ForeignToplevels::ForeignToplevels(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
ForeignToplevels::~ForeignToplevels() = default;

std::unique_ptr<ForeignToplevels> ForeignToplevels::open(const char* display) {
    auto p = std::make_unique<Parts>();
    p->connection = Connection::open(display);
    if (!p->connection || !p->connection->offers(kToplevelManager)) return nullptr;
    p->seat = p->connection->bind(wl_seat_interface, 1);
    p->manager = p->connection->bind(kToplevelManager, 3);
    if (p->manager == nullptr) return nullptr;
    wl_proxy_add_listener(
        p->manager,
        reinterpret_cast<void (**)(void)>(const_cast<ToplevelManagerListener*>(&manager_listener)),
        p.get());
    // The windows that exist, then their first state.
    if (!p->refresh() || !p->refresh()) return nullptr;
    return std::unique_ptr<ForeignToplevels>(new ForeignToplevels(std::move(p)));
}

std::optional<std::string> ForeignToplevels::active_app_id() {
    std::lock_guard lock(mu_);
    if (!parts_->refresh()) return std::nullopt;
    for (const Toplevel& t : parts_->toplevels)
        if (t.activated && !t.app_id.empty()) return t.app_id;
    return std::nullopt;
}

bool ForeignToplevels::activate(const std::function<bool(const std::string& app_id)>& matches) {
    std::lock_guard lock(mu_);
    if (!parts_->refresh() || parts_->seat == nullptr) return false;
    for (auto it = parts_->toplevels.rbegin(); it != parts_->toplevels.rend(); ++it) {
        if (!matches(it->app_id)) continue;
        wl_proxy_marshal_flags(it->handle, toplevel::activate, nullptr,
                               wl_proxy_get_version(it->handle), 0, parts_->seat);
        return wl_display_flush(parts_->connection->display()) >= 0;
    }
    return false;
}

bool foreign_toplevels_offered() {
    return compositor_offers(kToplevelManager);
}

}  // namespace gyrolune::platform::linux_wayland
