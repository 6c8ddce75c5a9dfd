#include "platform/linux/page/page_zoom.h"

#include <algorithm>
#include <cmath>

namespace gyrolune::platform::linux_host {

double font_zoom(GdkScreen* screen) {
    if (!screen) screen = gdk_screen_get_default();
    const double dpi = screen ? gdk_screen_get_resolution(screen) : -1.0;
    // GDK answers -1 where nothing set it; WebKit then draws at 96 dpi.
    constexpr double kBaseDpi = 96.0;
    return dpi > 0 && std::isfinite(dpi) ? dpi / kBaseDpi : 1.0;
}

int gtk_pixels(int css, double zoom) {
    return std::max(1, static_cast<int>(std::lround(css * zoom)));
}

}  // namespace gyrolune::platform::linux_host
