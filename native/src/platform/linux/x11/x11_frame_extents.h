// The window manager's frame around a toplevel: its extents as the manager tells them
// (_NET_FRAME_EXTENTS), known before the window is first mapped by asking for them
// (_NET_REQUEST_FRAME_EXTENTS), and the frame window itself, taken off the screen and followed
// until it has gone.
//
// Workarounds for the window manager's frames around WebKitGTK's windows, which GTK 3 neither
// reports before the first map nor takes down with the window. Guarded by
// linux.PageHostTest.CentredWindowsAreCentredFrameAndAllFromTheirFirstShowingOn (extents before
// the map), tests/e2e/dial_over_tutorial.test.sh and frames_overlay_again.test.sh (no frame of a
// hidden window in the overlay's picture of the screen, no black frame where the dial was). Look
// again when the app moves to GTK 4 or a Wayland session, where the compositor owns the frames:
// run those tests without unmap_frame_first and wait_until_frame_gone.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "platform/linux/x11/window_properties.h"

namespace gyrolune::platform::linux_host {

// The extents the window manager has put on the realized `window`; when it has put none yet and
// it answers requests for them, asks and waits until `deadline` (monotonic microseconds) at most.
// None without a window manager that tells.
std::optional<FrameExtents> frame_extents(GtkWidget* window, gint64 deadline);

// The window manager's frame around a managed toplevel (its X parent), 0 when it has none.
unsigned long window_manager_frame(GtkWidget* window);
// Takes the window manager's frame around `window` (mapped) off the screen ahead of the window
// itself. Unmapped first, the window would leave its frame on the screen until the manager has
// heard of it, showing the frame's own background (black) in its place.
void unmap_frame_first(GtkWidget* window);
// Waits until the window manager has taken `frame` off the screen (unmapped or destroyed it), at
// most until `deadline` (monotonic microseconds). A window of ours hidden just before the overlay
// maps is gone at once, but its frame goes only once the manager has handled the unmap: a picture
// taken meanwhile would keep an empty frame where the window was.
void wait_until_frame_gone(GtkWidget* window, unsigned long frame, gint64 deadline);

}  // namespace gyrolune::platform::linux_host
