#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/x11/x11_monitors.h"

#include <algorithm>

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {

namespace {

using MonitorInfo = handle::Unique<XRRMonitorInfo, XRRFreeMonitors>;

}  // namespace

MonitorList list_monitors(Display* display, double scale) {
    MonitorList out;
    if (!display) return out;
    int event_base = 0, error_base = 0;
    Window root = DefaultRootWindow(display);
    if (XRRQueryExtension(display, &event_base, &error_base)) {
        int count = 0;
        const MonitorInfo monitors(XRRGetMonitors(display, root, True, &count));
        const XRRMonitorInfo* info = monitors.get();
        for (int i = 0; info && i < count; ++i) {
            Monitor m;
            if (info[i].name) {
                const handle::XData<char> name(XGetAtomName(display, info[i].name));
                if (name) m.name = name.get();
            }
            m.position = {info[i].x, info[i].y};
            m.size = {info[i].width, info[i].height};
            m.scale_factor = scale;
            if (info[i].primary && out.primary < 0)
                out.primary = static_cast<int>(out.monitors.size());
            out.monitors.push_back(std::move(m));
        }
    }
    if (out.monitors.empty()) {
        // No RandR: the whole screen is one monitor.
        Screen* screen = DefaultScreenOfDisplay(display);
        out.monitors.push_back(
            Monitor{"screen", {0, 0}, {WidthOfScreen(screen), HeightOfScreen(screen)}, scale});
        out.primary = 0;
    }
    return out;
}

Result<PhysicalPoint> pointer_position(Display* display) {
    if (!display) return fail("no X display");
    Window root_return = 0, child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root_return, &child, &root_x, &root_y,
                       &win_x, &win_y, &mask))
        return fail("the pointer is on another screen");
    return PhysicalPoint{root_x, root_y};
}

std::optional<Monitor> monitor_for_rect(const std::vector<Monitor>& monitors,
                                        PhysicalPoint position, PhysicalSize size) {
    const long cx = position.x + size.width / 2, cy = position.y + size.height / 2;
    for (const auto& m : monitors)
        if (cx >= m.position.x && cx < m.position.x + m.size.width && cy >= m.position.y &&
            cy < m.position.y + m.size.height)
            return m;
    const Monitor* best = nullptr;
    long best_area = 0;
    for (const auto& m : monitors) {
        long w = std::min<long>(position.x + size.width, m.position.x + m.size.width) -
                 std::max<long>(position.x, m.position.x);
        long h = std::min<long>(position.y + size.height, m.position.y + m.size.height) -
                 std::max<long>(position.y, m.position.y);
        if (w > 0 && h > 0 && w * h > best_area) {
            best_area = w * h;
            best = &m;
        }
    }
    if (best) return *best;
    return std::nullopt;
}

}  // namespace gyrolune::platform::linux_host
