#include "platform/linux/window/window_place.h"

#include "platform/linux/x11/x11_frame_extents.h"

namespace gyrolune::platform::linux_host {

void WindowPlace::expect() {
    if (!position_) return;
    move_pending_ = true;
    move_requested_at_ = g_get_monotonic_time();
}

void WindowPlace::moved_to(GdkPoint p) {
    position_ = p;
    expect();
}

void WindowPlace::restore(GtkWindow* window) {
    if (!position_) return;
    gtk_window_move(window, position_->x, position_->y);
    expect();
}

void WindowPlace::learn(GtkWindow* window) {
    if (!gtk_widget_get_visible(GTK_WIDGET(window))) return;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gdk || !gdk_window_is_viewable(gdk)) return;
    GdkPoint p;
    gtk_window_get_position(window, &p.x, &p.y);
    if (move_pending_ && position_) {
        // The window manager may place the window elsewhere; after a second its word counts.
        constexpr gint64 kPatience = G_USEC_PER_SEC;
        if (p.x == position_->x && p.y == position_->y)
            move_pending_ = false;
        else if (g_get_monotonic_time() - move_requested_at_ < kPatience)
            return;
        move_pending_ = false;
    }
    position_ = p;
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    int w = 0, h = 0;
    gtk_window_get_size(window, &w, &h);
    if (frame.width >= w && frame.height >= h) {
        frame_width_ = frame.width - w;
        frame_height_ = frame.height - h;
        frame_known_ = true;
    }
}

void WindowPlace::learn_frame_before_map(GtkWindow* window, int scale, gint64 deadline) {
    if (frame_known_ || frame_asked_ || gtk_widget_get_visible(GTK_WIDGET(window))) return;
    frame_asked_ = true;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gdk) return;
    if (!gtk_window_get_resizable(window)) {
        // The manager draws no resize handle on a window of fixed size, but it learns that from
        // the size hints, which GTK sets only as it maps the window: they go ahead of the question.
        int w = 0, h = 0;
        gtk_window_get_size(window, &w, &h);
        GdkGeometry fixed{};
        fixed.min_width = fixed.max_width = w;
        fixed.min_height = fixed.max_height = h;
        gdk_window_set_geometry_hints(
            gdk, &fixed, static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    }
    const auto extents = frame_extents(GTK_WIDGET(window), deadline);
    if (!extents) return;
    frame_width_ = (extents->left + extents->right) / scale;
    frame_height_ = (extents->top + extents->bottom) / scale;
    frame_known_ = true;
}

}  // namespace gyrolune::platform::linux_host
