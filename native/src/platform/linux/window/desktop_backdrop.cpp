#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/window/desktop_backdrop.h"

#include <cairo-xlib.h>

#include <algorithm>

namespace gyrolune::platform::linux_host {

DesktopBackdrop::~DesktopBackdrop() = default;

bool DesktopBackdrop::capture(GtkWidget* window) {
    release();
    GdkScreen* screen = gtk_widget_get_screen(window);
    GdkDisplay* gdk_display = gdk_screen_get_display(screen);
    if (!is_x11(gdk_display)) return false;
    Display* dpy = gdk_x11_display_get_xdisplay(gdk_display);
    const int number = gdk_x11_screen_get_screen_number(screen);
    Window root = RootWindow(dpy, number);
    const int width = DisplayWidth(dpy, number), height = DisplayHeight(dpy, number);
    const int depth = DefaultDepth(dpy, number);
    Visual* visual = DefaultVisual(dpy, number);

    gdk_x11_display_error_trap_push(gdk_display);
    handle::XPixmap pixmap(dpy, XCreatePixmap(dpy, root, width, height, depth));
    {
        XGCValues values{};
        // The root window's own contents hold only the background: the windows on it are
        // inferiors.
        values.subwindow_mode = IncludeInferiors;
        handle::XGraphicsContext gc(dpy, XCreateGC(dpy, pixmap.get(), GCSubwindowMode, &values));
        XCopyArea(dpy, root, pixmap.get(), gc.get(), 0, 0, width, height, 0, 0);
    }
    if (gdk_x11_display_error_trap_pop(gdk_display) != 0) return false;
    handle::CairoSurface surface(
        cairo_xlib_surface_create(dpy, pixmap.get(), visual, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
    // The window paints in logical pixels, the screen is in device pixels.
    const int scale = std::max(1, gtk_widget_get_scale_factor(window));
    cairo_surface_set_device_scale(surface.get(), scale, scale);
    pixmap_ = std::move(pixmap);
    surface_ = std::move(surface);
    return true;
}

void DesktopBackdrop::release() {
    surface_.reset();
    pixmap_.reset();
}

void DesktopBackdrop::paint_beneath(GtkWidget* window, cairo_t* cr) const {
    if (!surface_) return;
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (!gdk) return;
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_set_source_surface(cr, surface_.get(), -x, -y);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace gyrolune::platform::linux_host
