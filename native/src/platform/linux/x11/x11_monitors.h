// Monitors and the pointer as the X server reports them, in physical pixels of the root window.
// XRandR monitors are listed directly: GDK leaves out monitors that have no output of their own
// (those made with XRRSetMonitor), which the desktop still uses.
#pragma once

#include "platform/linux/base/x11_types.h"

#include <optional>
#include <vector>

#include "platform/host.h"
#include "util/result.h"

namespace gyrolune::platform::linux_host {

struct MonitorList {
    std::vector<Monitor> monitors;  // in the server's order
    int primary = -1;               // index into monitors, -1 when none is marked primary
};

// `scale` is the desktop's scale factor (GDK's, the same for every monitor on X11).
MonitorList list_monitors(Display* display, double scale);

Result<PhysicalPoint> pointer_position(Display* display);

// The monitor that holds the centre of the rectangle, else the one it overlaps most, else none.
std::optional<Monitor> monitor_for_rect(const std::vector<Monitor>& monitors,
                                        PhysicalPoint position, PhysicalSize size);

}  // namespace gyrolune::platform::linux_host
