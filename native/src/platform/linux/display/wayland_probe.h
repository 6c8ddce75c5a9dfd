// What a Wayland compositor offers, asked before GTK opens its display: GyroLune is a Wayland
// client only where the compositor lets it lay its overlay over every window (layer-shell), and
// otherwise an X11 client through XWayland.
#pragma once

namespace gyrolune::platform::linux_host {

// The compositor of WAYLAND_DISPLAY answers and offers zwlr_layer_shell_v1. Connects, lists the
// globals and disconnects again; false without a compositor.
bool compositor_offers_layer_shell();

}  // namespace gyrolune::platform::linux_host
