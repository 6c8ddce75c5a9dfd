// Whether the desktop session is a Wayland one, whatever backend the toolkit runs on (through
// XWayland the toolkit sees an X display, yet no X client reaches the other applications'
// windows): XDG_SESSION_TYPE says so, else a WAYLAND_DISPLAY to connect to. The one place the
// Linux layer asks.
#pragma once

namespace gyrolune::platform::linux_host {

bool wayland_session();

}  // namespace gyrolune::platform::linux_host
