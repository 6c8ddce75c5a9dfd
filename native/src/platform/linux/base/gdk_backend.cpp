#include "platform/linux/base/gdk_backend.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

namespace gyrolune::platform {

bool is_x11(GdkDisplay* display) {
    return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

bool is_x11(GdkScreen* screen) {
    return screen != nullptr && GDK_IS_X11_SCREEN(screen);
}

bool is_x11(GdkWindow* window) {
    return window != nullptr && GDK_IS_X11_WINDOW(window);
}

bool is_wayland(GdkDisplay* display) {
    return display != nullptr && GDK_IS_WAYLAND_DISPLAY(display);
}

}  // namespace gyrolune::platform
