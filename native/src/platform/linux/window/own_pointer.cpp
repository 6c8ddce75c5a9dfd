#include "platform/linux/window/own_pointer.h"

#include <gdk/gdkwayland.h>

#include <cmath>
#include <utility>

#include "platform/linux/window/wayland_pointer.h"

namespace gyrolune::platform::linux_host {

OwnPointer::~OwnPointer() {
    alive_.reset();
    if (widget_) g_signal_handlers_disconnect_by_data(widget_, this);
}

void OwnPointer::attach(GtkWidget* widget, std::function<void()> learnt) {
    widget_ = widget;
    learnt_ = std::move(learnt);
    if (WaylandPointer* wayland = WaylandPointer::of(gtk_widget_get_display(widget))) {
        // GDK's own crossing events on Wayland come from an old place (see WaylandPointer).
        std::weak_ptr<bool> alive = alive_;
        wayland->listen([this, alive](wl_surface* surface, double x, double y) {
            if (alive.expired()) return;
            GdkWindow* own = gtk_widget_get_window(gtk_widget_get_toplevel(widget_));
            if (own && gtk_widget_get_mapped(widget_) &&
                gdk_wayland_window_get_wl_surface(own) == surface)
                learn(x, y);
        });
        return;
    }
    // An X11 window here is one of XWayland's, in a Wayland session. XWayland tells a window that
    // maps under the pointer of the crossing at the place where its pointer last was over an X11
    // window, and then of a motion to where the compositor says it entered: only motion counts.
    gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK);
    // Ahead of the widget's own handler, which takes the events.
    g_signal_connect(widget, "motion-notify-event", G_CALLBACK(&OwnPointer::on_motion), this);
}

gboolean OwnPointer::on_motion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    if (event->time != GDK_CURRENT_TIME) static_cast<OwnPointer*>(self)->learn(event->x, event->y);
    return FALSE;
}

void OwnPointer::learn(double x, double y) {
    if (place_) return;
    place_ = GdkPoint{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    if (learnt_) learnt_();
}

}  // namespace gyrolune::platform::linux_host
