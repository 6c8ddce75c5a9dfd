// The compositor's own word on where the pointer enters and moves over GyroLune's surfaces: a
// pointer object of our own on GDK's Wayland connection, told what GDK's is. GDK itself does not
// say it reliably for a surface shown anew (it makes up an entering from the place the pointer
// last had, and drops the compositor's leaving of a surface that is gone, so the next entering
// looks like nothing new).
#pragma once

#include <gdk/gdk.h>
#include <wayland-client.h>

#include <functional>
#include <vector>

namespace gyrolune::platform::linux_host {

class WaylandPointer {
  public:
    // Told, on the main thread, of each entering and motion: the surface and where on it
    // (logical pixels).
    using Seen = std::function<void(wl_surface* surface, double x, double y)>;

    // Follows the seat of `display` (GDK's, Wayland); null on any other display.
    static WaylandPointer* of(GdkDisplay* display);
    // Adds a listener; there is no removing one (the windows live as long as the process).
    void listen(Seen seen) { listeners_.push_back(std::move(seen)); }

  private:
    explicit WaylandPointer(wl_display* display);
    static void on_global(void*, wl_registry*, uint32_t, const char*, uint32_t);
    static void on_global_remove(void*, wl_registry*, uint32_t) {}
    static void on_capabilities(void*, wl_seat*, uint32_t capabilities);
    static void on_enter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t);
    static void on_leave(void*, wl_pointer*, uint32_t, wl_surface*);
    static void on_motion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t);
    static void on_button(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void on_axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
    void tell(double x, double y);

    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_surface* focus_ = nullptr;
    std::vector<Seen> listeners_;
};

}  // namespace gyrolune::platform::linux_host
