// The page's light or dark appearance, as the web view tells it for the page's colour scheme, and
// the colour of the page's own background in it.
#pragma once

#include <gtk/gtk.h>

namespace gyrolune::platform::linux_host {

// True when the page shows its dark colours: the application prefers a dark theme, or the theme
// is a dark variant.
bool dark_appearance(GtkWidget* widget);
// The background the settings and tutorial pages paint their whole window with (their `--content`
// colour), light or dark as `widget`'s page is.
GdkRGBA page_background(GtkWidget* widget);

}  // namespace gyrolune::platform::linux_host
