// KWin's blur behind a window: the property _KDE_NET_WM_BLUR_BEHIND_REGION on the window holds
// the rectangles (CARDINAL x, y, width, height, device pixels of the client area) the compositing
// manager blurs. A property without rectangles blurs the whole window, so no rectangles means no
// property. (KWin's announcement of its blur on the root window is followed in display/.)
#pragma once

#include <gdk/gdk.h>

#include <vector>

#include "platform/linux/glass/glass_shapes.h"

namespace gyrolune::platform::linux_host {

// Sets the window's blur region to `rects`, or deletes the property when there are none.
void write_blur_region(GdkWindow* window, const std::vector<BlurRect>& rects);

}  // namespace gyrolune::platform::linux_host
