// The monitor under the pointer and laying a window over a monitor's full frame.
#pragma once

#include <optional>
#include <string_view>

#include "platform/host.h"

namespace gyrolune::surfaces {

// Whether a physical point lies on the monitor: the left and top edges belong to it, the right and
// bottom edges to its neighbour.
bool monitor_contains(const platform::Monitor& monitor, platform::PhysicalPoint point);

// The first monitor (in the host's order) that holds the pointer; when the pointer cannot be read
// or lies on none, the window's current monitor, else the primary monitor, else none.
std::optional<platform::Monitor> cursor_monitor(platform::Host& host, std::string_view window);

// Moves the window to the monitor's top-left corner and sizes its page to the monitor's full frame,
// sending only what differs from the window's present geometry (or what cannot be read). Failures
// are ignored.
void fit_window_to(platform::Host& host, std::string_view window, const platform::Monitor& monitor);

}  // namespace gyrolune::surfaces
