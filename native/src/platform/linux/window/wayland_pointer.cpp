#include "platform/linux/window/wayland_pointer.h"
#include "platform/linux/base/gdk_backend.h"

#include <gdk/gdkwayland.h>

#include <cstring>

namespace gyrolune::platform::linux_host {
WaylandPointer* WaylandPointer::of(GdkDisplay* display) {
    if (!is_wayland(display)) return nullptr;
    // One per process: GDK opens its display once.
    static WaylandPointer* pointer =
        new WaylandPointer(gdk_wayland_display_get_wl_display(display));
    return pointer;
}

WaylandPointer::WaylandPointer(wl_display* display) {
    // The registry is asked on a queue of its own, so that nothing of GDK's is handled here.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    static const wl_registry_listener listener = {&WaylandPointer::on_global,
                                                  &WaylandPointer::on_global_remove};
    wl_registry_add_listener(registry, &listener, this);
    // The globals, then the seat's capabilities (and with them the pointer).
    wl_display_roundtrip_queue(display, queue);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapped);
    // The seat's and the pointer's events go to GDK's queue from now on, handled on the main
    // loop as GDK's are.
    if (seat_) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(seat_), nullptr);
    if (pointer_) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(pointer_), nullptr);
    wl_event_queue_destroy(queue);
}

void WaylandPointer::on_global(void* self, wl_registry* registry, uint32_t name,
                               const char* interface, uint32_t) {
    auto* pointer = static_cast<WaylandPointer*>(self);
    if (pointer->seat_ || std::strcmp(interface, wl_seat_interface.name) != 0) return;
    pointer->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    static const wl_seat_listener listener = {&WaylandPointer::on_capabilities, nullptr};
    wl_seat_add_listener(pointer->seat_, &listener, pointer);
}

void WaylandPointer::on_capabilities(void* self, wl_seat* seat, uint32_t capabilities) {
    auto* pointer = static_cast<WaylandPointer*>(self);
    const bool has = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (has && !pointer->pointer_) {
        pointer->pointer_ = wl_seat_get_pointer(seat);
        static const wl_pointer_listener listener = {
            &WaylandPointer::on_enter, &WaylandPointer::on_leave, &WaylandPointer::on_motion,
            &WaylandPointer::on_button, &WaylandPointer::on_axis};
        wl_pointer_add_listener(pointer->pointer_, &listener, pointer);
    } else if (!has && pointer->pointer_) {
        wl_pointer_destroy(pointer->pointer_);
        pointer->pointer_ = nullptr;
        pointer->focus_ = nullptr;
    }
}

void WaylandPointer::on_enter(void* self, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x,
                              wl_fixed_t y) {
    auto* pointer = static_cast<WaylandPointer*>(self);
    pointer->focus_ = surface;
    pointer->tell(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void WaylandPointer::on_leave(void* self, wl_pointer*, uint32_t, wl_surface*) {
    static_cast<WaylandPointer*>(self)->focus_ = nullptr;
}

void WaylandPointer::on_motion(void* self, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    static_cast<WaylandPointer*>(self)->tell(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void WaylandPointer::tell(double x, double y) {
    if (!focus_) return;
    for (const Seen& seen : listeners_) seen(focus_, x, y);
}

}  // namespace gyrolune::platform::linux_host
