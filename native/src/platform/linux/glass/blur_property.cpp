#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/glass/blur_property.h"

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {
namespace {

constexpr const char* kBlurRegion = "_KDE_NET_WM_BLUR_BEHIND_REGION";

}  // namespace

void write_blur_region(GdkWindow* window, const std::vector<BlurRect>& rects) {
    if (!window || !GDK_IS_X11_WINDOW(window)) return;
    GdkDisplay* display = gdk_window_get_display(window);
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Atom atom = gdk_x11_get_xatom_by_name_for_display(display, kBlurRegion);
    gdk_x11_display_error_trap_push(display);
    if (rects.empty()) {
        XDeleteProperty(x, GDK_WINDOW_XID(window), atom);
    } else {
        // Format 32 data travels as longs on the client side. Every value is within the window,
        // so none is negative.
        std::vector<long> values;
        values.reserve(rects.size() * 4);
        for (const BlurRect& r : rects) {
            values.push_back(r.x);
            values.push_back(r.y);
            values.push_back(r.width);
            values.push_back(r.height);
        }
        XChangeProperty(x, GDK_WINDOW_XID(window), atom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
    }
    gdk_x11_display_error_trap_pop_ignored(display);
}

bool blur_behind_available(GdkScreen* screen) {
    if (!screen || !GDK_IS_X11_SCREEN(screen) || !gdk_screen_is_composited(screen)) return false;
    GdkDisplay* display = gdk_screen_get_display(screen);
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Atom atom = gdk_x11_get_xatom_by_name_for_display(display, kBlurRegion);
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

BlurAnnouncementWatch::BlurAnnouncementWatch(GdkScreen* screen, std::function<void()> changed)
    : changed_(std::move(changed)) {
    if (!screen || !GDK_IS_X11_SCREEN(screen)) return;
    root_ = gdk_screen_get_root_window(screen);
    atom_ = gdk_x11_get_xatom_by_name_for_display(gdk_screen_get_display(screen), kBlurRegion);
    // The root window's property changes reach the filter only once they are asked for.
    gdk_window_set_events(
        root_, static_cast<GdkEventMask>(gdk_window_get_events(root_) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root_, &BlurAnnouncementWatch::filter, this);
}

BlurAnnouncementWatch::~BlurAnnouncementWatch() {
    if (root_) gdk_window_remove_filter(root_, &BlurAnnouncementWatch::filter, this);
}

GdkFilterReturn BlurAnnouncementWatch::filter(GdkXEvent* event, GdkEvent*, gpointer self) {
    auto* watch = static_cast<BlurAnnouncementWatch*>(self);
    const auto* x = static_cast<const XEvent*>(event);
    if (x->type == PropertyNotify && x->xproperty.atom == watch->atom_ && watch->changed_)
        watch->changed_();
    return GDK_FILTER_CONTINUE;
}

}  // namespace gyrolune::platform::linux_host
