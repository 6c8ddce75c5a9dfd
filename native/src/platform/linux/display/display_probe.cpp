#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/display/display_probe.h"

#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {
namespace {

bool has_shared_memory(Display* x) {
    int major = 0, minor = 0, pixmaps = 0;
    return XShmQueryVersion(x, &major, &minor, &pixmaps) != 0;
}

bool blur_announced(GdkDisplay* display, Display* x) {
    const Atom atom = gdk_x11_get_xatom_by_name_for_display(display, kBlurRegionProperty);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    handle::XData<unsigned char> data;
    gdk_x11_display_error_trap_push(display);
    const int status =
        XGetWindowProperty(x, gdk_x11_get_default_root_xwindow(), atom, 0, 0, False,
                           AnyPropertyType, &type, &format, &count, &after, data.out());
    gdk_x11_display_error_trap_pop_ignored(display);
    return status == Success && type != 0;
}

}  // namespace

DisplayCapabilities probe_display(GdkScreen* screen, std::optional<bool> blur_loaded,
                                  const SessionOffer& session) {
    DisplayCapabilities can;
    can.blur_loaded = blur_loaded;
    can.session = session;
    can.wayland_session = session.wayland();
    if (session.kind == SessionKind::wayland_client) {
        // A Wayland compositor draws every surface with its alpha channel; the overlay is a
        // layer surface where it offers them.
        can.composited = true;
        can.argb_visual = screen && gdk_screen_get_rgba_visual(screen) != nullptr;
        can.layer_shell = session.layer_shell;
        return can;
    }
    if (!is_x11(screen)) return can;
    GdkDisplay* display = gdk_screen_get_display(screen);
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    can.composited = gdk_screen_is_composited(screen);
    can.shared_memory = has_shared_memory(x);
    can.argb_visual = gdk_screen_get_rgba_visual(screen) != nullptr;
    can.blur_announced = blur_announced(display, x);
    return can;
}

}  // namespace gyrolune::platform::linux_host
