#include "platform/linux/wayland/foreign_toplevels.h"

#include <wayland-client-protocol.h>
#include <wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>

#include <algorithm>
#include <list>

#include "platform/linux/wayland/connection.h"

namespace gyrolune::platform::linux_wayland {

namespace {

// One window: what the compositor said last, applied at its `done` event.
struct Toplevel {
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    std::string app_id, pending_app_id;
    bool activated = false, pending_activated = false;
    bool closed = false;
};

}  // namespace

struct ForeignToplevels::Parts {
    std::unique_ptr<Connection> connection;
    wl_seat* seat = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager = nullptr;
    std::list<Toplevel> toplevels;  // in the order announced; stable addresses for the listeners

    ~Parts() {
        for (Toplevel& t : toplevels)
            if (t.handle != nullptr) zwlr_foreign_toplevel_handle_v1_destroy(t.handle);
        // Only our side of the manager: the connection closes with it, so no `stop` is asked.
        if (manager != nullptr) zwlr_foreign_toplevel_manager_v1_destroy(manager);
        if (seat != nullptr) wl_seat_destroy(seat);
    }

    // Answers the compositor's news; closed windows are let go.
    bool refresh() {
        if (!connection->roundtrip()) return false;
        for (auto it = toplevels.begin(); it != toplevels.end();) {
            if (!it->closed) {
                ++it;
                continue;
            }
            zwlr_foreign_toplevel_handle_v1_destroy(it->handle);
            it = toplevels.erase(it);
        }
        return true;
    }
};

namespace {

Toplevel& of(void* data) {
    return *static_cast<Toplevel*>(data);
}

using Handle = zwlr_foreign_toplevel_handle_v1;

const zwlr_foreign_toplevel_handle_v1_listener handle_listener = {
    .title = [](void*, Handle*, const char*) {},
    .app_id = [](void* data, Handle*, const char* app_id) { of(data).pending_app_id = app_id; },
    .output_enter = [](void*, Handle*, wl_output*) {},
    .output_leave = [](void*, Handle*, wl_output*) {},
    .state =
        [](void* data, Handle*, wl_array* state) {
            bool activated = false;
            const auto* values = static_cast<const std::uint32_t*>(state->data);
            for (std::size_t i = 0; i < state->size / sizeof(std::uint32_t); ++i)
                activated =
                    activated || values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
            of(data).pending_activated = activated;
        },
    .done =
        [](void* data, Handle*) {
            Toplevel& t = of(data);
            t.app_id = t.pending_app_id;
            t.activated = t.pending_activated;
        },
    .closed = [](void* data, Handle*) { of(data).closed = true; },
    .parent = [](void*, Handle*, Handle*) {},
};

const zwlr_foreign_toplevel_manager_v1_listener manager_listener = {
    .toplevel =
        [](void* data, zwlr_foreign_toplevel_manager_v1*, Handle* handle) {
            auto& parts = *static_cast<ForeignToplevels::Parts*>(data);
            Toplevel& t = parts.toplevels.emplace_back();
            t.handle = handle;
            zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handle_listener, &t);
        },
    .finished = [](void*, zwlr_foreign_toplevel_manager_v1*) {},
};

}  // namespace

ForeignToplevels::ForeignToplevels(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
ForeignToplevels::~ForeignToplevels() = default;

std::unique_ptr<ForeignToplevels> ForeignToplevels::open(const char* display) {
    auto p = std::make_unique<Parts>();
    p->connection = Connection::open(display);
    if (!p->connection) return nullptr;
    p->seat = p->connection->bind<wl_seat>(wl_seat_interface, 1);
    p->manager = p->connection->bind<zwlr_foreign_toplevel_manager_v1>(
        zwlr_foreign_toplevel_manager_v1_interface, 3);
    if (p->manager == nullptr) return nullptr;
    zwlr_foreign_toplevel_manager_v1_add_listener(p->manager, &manager_listener, p.get());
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
        zwlr_foreign_toplevel_handle_v1_activate(it->handle, parts_->seat);
        return wl_display_flush(parts_->connection->display()) >= 0;
    }
    return false;
}

}  // namespace gyrolune::platform::linux_wayland
