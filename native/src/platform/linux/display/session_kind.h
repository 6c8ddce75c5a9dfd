// What kind of session this is and what it offers, asked in one place. Whether the desktop session
// is a Wayland one, whatever backend the toolkit runs on (through XWayland the toolkit sees an X
// display, yet no X client reaches the other applications' windows): XDG_SESSION_TYPE says so,
// else a WAYLAND_DISPLAY to connect to. The session's record (see platform/session_offer.h) is the
// display watcher's, which reads it as the display opens and again as a portal answers, comes or
// leaves; every other part reads the record it published.
#pragma once

#include <gdk/gdk.h>

#include <optional>

#include "platform/linux/wayland/connection.h"
#include "platform/session_offer.h"

namespace gyrolune::platform::linux_host {

bool wayland_session();

// The record now: the session's kind from the environment and `display` (GDK's), XTEST on an X
// display, the compositor's `globals` (read by the caller, once), the portals' answers.
SessionOffer read_session(GdkDisplay* display,
                          const std::optional<linux_wayland::CompositorGlobals>& globals);

// The record as the display watcher told it last (any thread); while no watcher runs (before
// the display opens, in a test without one), read afresh from GDK's default display.
SessionOffer current_session();
// The display watcher's: its record, or none once it is gone.
void publish_session(const std::optional<SessionOffer>& offer);

}  // namespace gyrolune::platform::linux_host
