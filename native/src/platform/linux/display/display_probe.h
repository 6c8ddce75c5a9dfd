// Asks the display what it can do, all in one place: compositing, MIT-SHM, an ARGB visual and
// KWin's blur announcement on the root window. The answers from KWin itself (its blur effect
// loaded) arrive later, by KWinBlur; DisplayWatch puts both together and follows them.
#pragma once

#include <gdk/gdk.h>

#include "platform/display_capabilities.h"

namespace gyrolune::platform::linux_host {

// The property KWin's blur reads on a window, and announces itself with on the root window.
inline constexpr const char* kBlurRegionProperty = "_KDE_NET_WM_BLUR_BEHIND_REGION";

// What `screen` can do now; `blur_loaded` is KWin's latest answer, taken as it is, and `session`
// the session's record. A Wayland client's screen is composited and may offer layer-shell; no
// other screen (or none) can do anything of it.
DisplayCapabilities probe_display(GdkScreen* screen, std::optional<bool> blur_loaded,
                                  const SessionOffer& session);

}  // namespace gyrolune::platform::linux_host
