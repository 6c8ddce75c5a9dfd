#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/glass/blur_property.h"

#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/display/display_probe.h"

namespace gyrolune::platform::linux_host {

void write_blur_region(GdkWindow* window, const std::vector<BlurRect>& rects) {
    if (!is_x11(window)) return;
    GdkDisplay* display = gdk_window_get_display(window);
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Atom atom = gdk_x11_get_xatom_by_name_for_display(display, kBlurRegionProperty);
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

}  // namespace gyrolune::platform::linux_host
