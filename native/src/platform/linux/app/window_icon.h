// The windows' default icon: the brand mark, as the 512 × 512 PNG of the installed application
// icon, compiled into the program (the build renders it from the same SVG).
#pragma once

#include <string_view>

#include "util/result.h"

namespace gyrolune::platform::linux_host {

// The PNG file's bytes (made by the build, packaging/).
std::string_view window_icon_png();

// Decodes the PNG and makes the mark, at the sizes a window manager shows, the default icon of
// every window of the process, those made before included. Needs an open display.
Status set_default_window_icon();

}  // namespace gyrolune::platform::linux_host
