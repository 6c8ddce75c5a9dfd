#include "platform/linux/window/size_held_at_map.h"

namespace gyrolune::platform::linux_host {

void fix_window_size(GtkWindow* window, int width, int height) {
    GdkGeometry fixed{};
    fixed.min_width = fixed.max_width = width;
    fixed.min_height = fixed.max_height = height;
    gtk_window_set_geometry_hints(
        window, nullptr, &fixed,
        static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

SizeHeldAtMap::~SizeHeldAtMap() {
    if (idle_) g_source_remove(idle_);
    if (window_ && draw_handler_) g_signal_handler_disconnect(window_, draw_handler_);
}

void SizeHeldAtMap::hold(GtkWindow* window, GdkGeometry minimum) {
    if (window_) return;  // still held from a showing whose first frame has not come yet
    window_ = window;
    minimum_ = minimum;
    int w = 0, h = 0;
    gtk_window_get_size(window, &w, &h);
    fix_window_size(window, w, h);
    draw_handler_ =
        g_signal_connect_after(window, "draw", G_CALLBACK(&SizeHeldAtMap::on_draw), this);
}

gboolean SizeHeldAtMap::on_draw(GtkWidget*, cairo_t*, gpointer self) {
    auto* held = static_cast<SizeHeldAtMap*>(self);
    g_signal_handler_disconnect(held->window_, held->draw_handler_);
    held->draw_handler_ = 0;
    // The frame being drawn is committed with the fixed size before the main loop runs again: the
    // compositor has mapped the window by the time the hints that follow reach it.
    held->idle_ = g_idle_add(&SizeHeldAtMap::on_idle, held);
    return FALSE;
}

gboolean SizeHeldAtMap::on_idle(gpointer self) {
    auto* held = static_cast<SizeHeldAtMap*>(self);
    held->idle_ = 0;
    held->release();
    return G_SOURCE_REMOVE;
}

void SizeHeldAtMap::release() {
    gtk_window_set_geometry_hints(window_, nullptr, &minimum_, GDK_HINT_MIN_SIZE);
    window_ = nullptr;
}

}  // namespace gyrolune::platform::linux_host
