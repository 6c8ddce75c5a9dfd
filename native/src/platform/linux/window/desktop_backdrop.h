// A picture of the desktop for a transparent window on a screen without a compositing manager.
// There the X server ignores a window's alpha, so the window shows what it paints over black;
// painted beneath the page, a picture of the screen taken just before the window maps makes the
// window look see-through. The picture stays in the X server (a pixmap copied from the root
// window), so taking it moves no pixels through the client. The overlay uses it only where GTK
// paints the window (a server without MIT-SHM); otherwise its OverlayPainter takes the picture.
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

// The window manager's frame around a managed toplevel (its X parent), 0 when it has none.
unsigned long window_manager_frame(GtkWidget* window);
// Takes the window manager's frame around `window` (mapped) off the screen ahead of the window
// itself. Unmapped first, the window would leave its frame on the screen until the manager has
// heard of it, showing the frame's own background (black) in its place.
void unmap_frame_first(GtkWidget* window);
// Waits until the window manager has taken `frame` off the screen (unmapped or destroyed it), at
// most until `deadline` (monotonic microseconds). A window of ours hidden just before the overlay
// maps is gone at once, but its frame goes only once the manager has handled the unmap: a picture
// taken meanwhile would keep an empty frame where the window was.
void wait_until_frame_gone(GtkWidget* window, unsigned long frame, gint64 deadline);

}  // namespace gyrolune::platform::linux_host
