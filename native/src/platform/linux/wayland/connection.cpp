#include "platform/linux/wayland/connection.h"

#include <virtual-keyboard-unstable-v1-client-protocol.h>
#include <wayland-client-protocol.h>
#include <wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>
#include <wlr-screencopy-unstable-v1-client-protocol.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace gyrolune::platform::linux_wayland {

std::unique_ptr<Connection> Connection::open(const char* name) {
    wl_display* display = wl_display_connect(name);
    if (display == nullptr) return nullptr;
    std::unique_ptr<Connection> c(new Connection());
    c->display_ = display;
    c->registry_ = wl_display_get_registry(display);
    static const wl_registry_listener listener = {&Connection::on_global,
                                                  &Connection::on_global_remove};
    wl_registry_add_listener(c->registry_, &listener, c.get());
    if (!c->roundtrip()) return nullptr;
    return c;
}

Connection::~Connection() {
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (display_ != nullptr) wl_display_disconnect(display_);
}

void Connection::on_global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                           std::uint32_t version) {
    static_cast<Connection*>(data)->globals_.push_back({name, interface, version});
}

void Connection::on_global_remove(void* data, wl_registry*, std::uint32_t name) {
    auto& globals = static_cast<Connection*>(data)->globals_;
    std::erase_if(globals, [name](const Global& g) { return g.name == name; });
}

bool Connection::offers(std::string_view interface) const {
    return std::any_of(globals_.begin(), globals_.end(),
                       [&](const Global& g) { return g.interface == interface; });
}

void* Connection::bind_global(const wl_interface& interface, std::uint32_t version) {
    for (const Global& g : globals_) {
        if (g.interface != interface.name) continue;
        return wl_registry_bind(registry_, g.name, &interface, std::min(g.version, version));
    }
    return nullptr;
}

bool Connection::roundtrip() {
    return wl_display_roundtrip(display_) >= 0;
}

std::optional<CompositorGlobals> read_compositor_globals(const char* name) {
    const char* display = name != nullptr ? name : std::getenv("WAYLAND_DISPLAY");
    if (display == nullptr || *display == '\0') return std::nullopt;
    const std::unique_ptr<Connection> c = Connection::open(display);
    if (!c) return std::nullopt;
    CompositorGlobals globals;
    globals.layer_shell = c->offers("zwlr_layer_shell_v1");
    globals.virtual_keyboard = c->offers(zwp_virtual_keyboard_manager_v1_interface.name);
    globals.foreign_toplevels = c->offers(zwlr_foreign_toplevel_manager_v1_interface.name);
    globals.screen_copy = c->offers(zwlr_screencopy_manager_v1_interface.name);
    return globals;
}

}  // namespace gyrolune::platform::linux_wayland
