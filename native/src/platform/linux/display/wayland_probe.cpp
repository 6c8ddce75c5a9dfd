#include "platform/linux/display/wayland_probe.h"

#include <glib.h>
#include <wayland-client.h>

#include <cstring>

namespace gyrolune::platform::linux_host {
namespace {

constexpr const char* kLayerShell = "zwlr_layer_shell_v1";

void on_global(void* offered, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, kLayerShell) == 0) *static_cast<bool*>(offered) = true;
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {on_global, on_global_remove};

bool set(const char* name) {
    const char* value = g_getenv(name);
    return value && *value;
}

}  // namespace

bool compositor_offers_layer_shell() {
    if (!set("WAYLAND_DISPLAY")) return false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && offered;
}

}  // namespace gyrolune::platform::linux_host
