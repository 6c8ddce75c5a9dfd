#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/x11/x11_frame_extents.h"

#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {

namespace {

std::optional<FrameExtents> read_extents(GdkDisplay* gdk_display, Window window, Atom property) {
    Display* dpy = gdk_x11_display_get_xdisplay(gdk_display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    handle::XData<unsigned char> data;
    gdk_x11_display_error_trap_push(gdk_display);
    const int read = XGetWindowProperty(dpy, window, property, 0, 4, False, XA_CARDINAL, &type,
                                        &format, &count, &after, data.out());
    if (gdk_x11_display_error_trap_pop(gdk_display) != 0 || read != Success) return std::nullopt;
    return frame_extents_of(
        {type == XA_CARDINAL, format, count, reinterpret_cast<const long*>(data.get())});
}

}  // namespace

std::optional<FrameExtents> frame_extents(GtkWidget* window, gint64 deadline) {
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (!is_x11(gdk)) return std::nullopt;
    GdkDisplay* gdk_display = gdk_window_get_display(gdk);
    const Window xid = gdk_x11_window_get_xid(gdk);
    const Atom property = gdk_x11_get_xatom_by_name_for_display(gdk_display, "_NET_FRAME_EXTENTS");
    if (auto extents = read_extents(gdk_display, xid, property)) return extents;

    GdkScreen* screen = gdk_window_get_screen(gdk);
    if (!gdk_x11_screen_supports_net_wm_hint(
            screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
        return std::nullopt;
    Display* dpy = gdk_x11_display_get_xdisplay(gdk_display);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xid;
    request.xclient.message_type =
        gdk_x11_get_xatom_by_name_for_display(gdk_display, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    const Window root = gdk_x11_window_get_xid(gdk_screen_get_root_window(screen));
    gdk_x11_display_error_trap_push(gdk_display);
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(dpy);
    gdk_x11_display_error_trap_pop_ignored(gdk_display);
    // The answer is a property on the window; a manager at rest sets it within a few milliseconds.
    constexpr gulong kPoll = 1000;  // microseconds
    for (;;) {
        if (auto extents = read_extents(gdk_display, xid, property)) return extents;
        if (g_get_monotonic_time() >= deadline) return std::nullopt;
        g_usleep(kPoll);
    }
}

unsigned long window_manager_frame(GtkWidget* window) {
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (!is_x11(gdk)) return 0;
    GdkDisplay* gdk_display = gdk_window_get_display(gdk);
    Display* dpy = gdk_x11_display_get_xdisplay(gdk_display);
    Window root = 0, parent = 0;
    handle::XData<Window> children;
    unsigned count = 0;
    gdk_x11_display_error_trap_push(gdk_display);
    const int queried =
        XQueryTree(dpy, gdk_x11_window_get_xid(gdk), &root, &parent, children.out(), &count);
    if (gdk_x11_display_error_trap_pop(gdk_display) != 0 || !queried) return 0;
    return parent != root ? parent : 0;
}

void unmap_frame_first(GtkWidget* window) {
    const unsigned long frame = window_manager_frame(window);
    if (frame == 0) return;
    GdkDisplay* gdk_display = gtk_widget_get_display(window);
    gdk_x11_display_error_trap_push(gdk_display);
    XUnmapWindow(gdk_x11_display_get_xdisplay(gdk_display), frame);
    gdk_x11_display_error_trap_pop_ignored(gdk_display);
}

void wait_until_frame_gone(GtkWidget* window, unsigned long frame, gint64 deadline) {
    if (frame == 0) return;
    GdkDisplay* gdk_display = gtk_widget_get_display(window);
    if (!is_x11(gdk_display)) return;
    Display* dpy = gdk_x11_display_get_xdisplay(gdk_display);
    // Our unmap reaches the server first; the manager then handles it in its own time.
    XSync(dpy, False);
    constexpr gulong kPoll = 2000;  // microseconds
    for (;;) {
        XWindowAttributes attributes{};
        gdk_x11_display_error_trap_push(gdk_display);
        const int fetched = XGetWindowAttributes(dpy, frame, &attributes);
        const bool gone = gdk_x11_display_error_trap_pop(gdk_display) != 0 || !fetched ||
                          attributes.map_state == IsUnmapped;
        if (gone || g_get_monotonic_time() >= deadline) return;
        g_usleep(kPoll);
    }
}

}  // namespace gyrolune::platform::linux_host
