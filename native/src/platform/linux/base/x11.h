// Xlib and its extensions for the files that talk to the X server. Include it before any other
// header. Xlib defines `Status`, `Bool` and `None` as macros, which clash with the project's Status
// type and with other libraries' names; they are undone here (use int and 0 in their place).
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#undef Status
#undef Bool
#undef None
