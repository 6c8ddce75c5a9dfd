// The glass material beneath a window's page: the compositing manager only blurs what lies behind
// the window, so the glass's fill, its tint and its rim are painted here, under what the page drew.
#pragma once

#include <cairo.h>

#include "platform/glass.h"

namespace gyrolune::platform::linux_host {

// Paints the scene's material beneath what `cr` already holds (the window's own drawing), in the
// window's logical pixels (`width` x `height`). Pieces of one container share one outline, so
// pieces that overlap melt into one; `dark` gives the dark appearance's material.
void paint_glass_beneath(cairo_t* cr, const GlassScene& scene, double width, double height,
                         bool dark);

}  // namespace gyrolune::platform::linux_host
