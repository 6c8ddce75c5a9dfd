#include "platform/linux/wayland/connection.h"

#include <wayland-client-protocol.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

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

bool Connection::offers(const wl_interface& interface) const {
    return std::any_of(globals_.begin(), globals_.end(),
                       [&](const Global& g) { return g.interface == interface.name; });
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

bool compositor_offers(const wl_interface& interface) {
    // A compositor's protocols stay what they are for as long as it runs: each is asked once per
    // display, not at every summon and every poll of the panes that want to know.
    static std::mutex mu;
    static std::map<std::pair<std::string, std::string>, bool> answers;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    std::pair<std::string, std::string> key(display ? display : "", interface.name);
    {
        std::lock_guard lock(mu);
        if (const auto known = answers.find(key); known != answers.end()) return known->second;
    }
    const std::unique_ptr<Connection> c = Connection::open();
    if (!c) return false;  // no compositor (yet): asked again next time
    const bool offered = c->offers(interface);
    std::lock_guard lock(mu);
    answers.emplace(std::move(key), offered);
    return offered;
}

}  // namespace gyrolune::platform::linux_wayland
