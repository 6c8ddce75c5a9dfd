// A resizable window mapped with its size fixed and let go once the compositor has its first
// frame: sway and other tiling compositors float a toplevel whose size is fixed as they map it,
// where they would tile it into a column narrower than its minimum size and cut its right part
// off. Floating, it can still be resized down to that minimum.
#pragma once

#include <gtk/gtk.h>

namespace gyrolune::platform::linux_host {

// Fixes the size of `window` at `width` x `height` (GTK's pixels) through its size hints.
void fix_window_size(GtkWindow* window, int width, int height);

class SizeHeldAtMap {
  public:
    SizeHeldAtMap() = default;
    SizeHeldAtMap(const SizeHeldAtMap&) = delete;
    SizeHeldAtMap& operator=(const SizeHeldAtMap&) = delete;
    ~SizeHeldAtMap();

    // Before `window` maps: fixes its size at what it is now; after its first frame is drawn, its
    // hints become `minimum` again (a minimum size only). Again at each map.
    void hold(GtkWindow* window, GdkGeometry minimum);
    bool holding() const { return window_ != nullptr; }

  private:
    static gboolean on_draw(GtkWidget*, cairo_t*, gpointer self);
    static gboolean on_idle(gpointer self);
    void release();

    GtkWindow* window_ = nullptr;
    GdkGeometry minimum_{};
    gulong draw_handler_ = 0;
    guint idle_ = 0;
};

}  // namespace gyrolune::platform::linux_host
