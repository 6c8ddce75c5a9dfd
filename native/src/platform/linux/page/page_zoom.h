// How large WebKit draws a page: beyond the window's scale, it zooms every page by the font
// resolution over 96 dpi (Xft.dpi, GDK_DPI_SCALE), which the view's zoom level does not show.
// A CSS pixel is window scale × font zoom device pixels, and a window meant to hold a page of
// W CSS pixels is W × font zoom of GTK's pixels wide.
#pragma once

#include <gtk/gtk.h>

namespace gyrolune::platform::linux_host {

// The font resolution over 96 dpi on `screen` (the default screen when null); 1 where the
// resolution is not set.
double font_zoom(GdkScreen* screen = nullptr);

// `css` CSS pixels in GTK's pixels at font zoom `zoom`, rounded, at least 1.
int gtk_pixels(int css, double zoom);

}  // namespace gyrolune::platform::linux_host
