// Which of its backends GDK runs a display, screen or window on, asked here and nowhere else:
// false for null. Whether the session itself is a Wayland one, whatever the backend, is
// display/session_kind.h's question.
#pragma once

#include <gdk/gdk.h>

namespace gyrolune::platform {

bool is_x11(GdkDisplay* display);
bool is_x11(GdkScreen* screen);
bool is_x11(GdkWindow* window);
bool is_wayland(GdkDisplay* display);

}  // namespace gyrolune::platform
