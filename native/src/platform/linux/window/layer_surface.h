// The overlay as a layer surface of the compositor (gtk-layer-shell): above every window, panels
// included, on the overlay layer of one output and anchored to all its edges, so that the
// compositor sizes it to the output. The compositor picks the output as the surface maps (the
// one it deems current: sway's focused output); no client may choose it by the pointer, whose
// place it does not know.
#pragma once

#include <gtk/gtk.h>

namespace gyrolune::platform::linux_host {

// Makes `window` (not yet realized) such a surface, taking no keyboard.
void make_overlay_layer(GtkWindow* window);
// The keyboard goes to the surface alone while it shows (`exclusive`), or never.
void set_layer_keyboard(GtkWindow* window, bool exclusive);
// The output the surface shows on; before it shows, the display's primary monitor or its first.
// Null without monitors.
GdkMonitor* layer_monitor(GtkWindow* window);

}  // namespace gyrolune::platform::linux_host
