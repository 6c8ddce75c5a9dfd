// The event source on X11: each tap is a connection of its own to the X server with XInput2 raw
// events (raw motion, raw key press and release) selected on the root window for every master
// device. Raw events arrive whichever window has the pointer or the focus, and they are only
// copies: the input still reaches its window. Modifier flags and the pointer position come from a
// pointer query, mapped through the server's modifier map, in the page's CSS pixels (root pixels
// divided by the desktop's scale factor and WebKit's font zoom).
//
// A lost connection ends the stream (the listener rebuilds, unless the display itself is gone); it
// never ends the process. Under a Wayland session there is no global input, so every attempt is
// refused.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/event_source.h"

namespace gyrolune::platform::linux_host {

struct X11EventSourceOptions {
    std::string display;  // empty: $DISPLAY
    // Screen pixels per CSS pixel: GDK's scale (one for every monitor on X11) times WebKit's font
    // zoom.
    double scale = 1.0;
    // Whether the session is a Wayland one; empty: as display/session_kind.h tells.
    std::function<bool()> wayland_session;
    // Whether the session's display has gone away for good; empty: never (only the listener's own
    // connection is known, and a lost one is rebuilt).
    std::function<bool()> display_gone;
};

// True when the connection on descriptor `fd` has been hung up by its server (or the descriptor
// is closed): the server ended. Reads nothing, so another thread may own the connection.
bool connection_hung_up(int fd);

// The reason every attempt is refused under Wayland.
inline constexpr const char* kWaylandRefusal = kNoGlobalInputRefusal;

bool wayland_session_from_environment();

// Also installs the process-wide Xlib handlers that keep the listener's connections apart (see
// event_source_x11_errors.h), so build it on the main thread once the desktop's display is open.
std::unique_ptr<EventSource> make_x11_event_source(X11EventSourceOptions options);

}  // namespace gyrolune::platform::linux_host
