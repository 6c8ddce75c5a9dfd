// A picture of the desktop for a transparent window on a screen without a compositing manager.
// There the X server ignores a window's alpha, so the window shows what it paints over black;
// painted beneath the page, a picture of the screen taken just before the window maps makes the
// window look see-through. The picture stays in the X server (a pixmap copied from the root
// window), so taking it moves no pixels through the client. The overlay uses it only where GTK
// paints the window (a server without MIT-SHM); otherwise its OverlayPainter takes the picture.
// (The window manager's frames are followed in x11/x11_frame_extents.h.)
#pragma once

#include <gtk/gtk.h>

#include "platform/linux/base/handles.h"

namespace gyrolune::platform::linux_host {

class DesktopBackdrop {
  public:
    DesktopBackdrop() = default;
    ~DesktopBackdrop();
    DesktopBackdrop(const DesktopBackdrop&) = delete;
    DesktopBackdrop& operator=(const DesktopBackdrop&) = delete;

    // Copies the whole screen as it is now (take it while the window is unmapped); false when the
    // display is not X11 or the copy failed, and then paint() draws nothing.
    bool capture(GtkWidget* window);
    // Lets the picture go (once the window is hidden: the screen under it will change).
    void release();
    bool empty() const { return !surface_; }
    // Paints the picture beneath what `cr` already holds (the window's own drawing), placed so
    // the window shows the part of the screen it covers.
    void paint_beneath(GtkWidget* window, cairo_t* cr) const;

  private:
    // The picture's pixmap in the server, and the surface over it (which goes first).
    handle::XPixmap pixmap_;
    handle::CairoSurface surface_;
};

}  // namespace gyrolune::platform::linux_host
