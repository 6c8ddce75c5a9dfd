// The window manager's frame around a toplevel as it tells it (_NET_FRAME_EXTENTS), known before
// the window is first mapped by asking for it (_NET_REQUEST_FRAME_EXTENTS).
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "platform/linux/x11/window_properties.h"

namespace gyrolune::platform::linux_host {

// The extents the window manager has put on the realized `window`; when it has put none yet and
// it answers requests for them, asks and waits until `deadline` (monotonic microseconds) at most.
// None without a window manager that tells.
std::optional<FrameExtents> frame_extents(GtkWidget* window, gint64 deadline);

}  // namespace gyrolune::platform::linux_host
