// Paints the transparent overlay window with one X request per frame.
//
// GTK paints a window through a window-sized pixmap made for every frame; the page's picture is
// uploaded into a second one and composited in, then the result is copied to the window: several
// full-screen passes and two full-screen allocations in the X server per frame, while the client
// goes on to the next frame. On a software server the frames of the dial's entrance queued up
// there, and everything else (the window's map, a pixel read back) waited behind them.
//
// Here the window's own draw handlers (the page, the glass material) draw into one shared-memory
// image that lives as long as the window, over the picture of the screen beneath it or over
// nothing, and the image is put on the window with MIT-SHM. While the server still reads one
// picture the next waits: the page's next frame is taken only once the server has answered, so
// the web process is held back, never the server, and the client never waits on it.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "platform/linux/base/handles.h"
#include "platform/linux/window/fresh_frames.h"

namespace gyrolune::platform::linux_host {

class OverlayPainter {
  public:
    OverlayPainter();
    ~OverlayPainter();
    OverlayPainter(const OverlayPainter&) = delete;
    OverlayPainter& operator=(const OverlayPainter&) = delete;

    // Takes over the painting of `window` (realized), on a display whose server has MIT-SHM
    // (DisplayCapabilities::shared_memory). False, and GTK keeps painting it, when the display is
    // not X11 or the window's visual is neither 32-bit ARGB nor 24-bit RGB in the usual channel
    // order.
    bool attach(GtkWidget* window);
    bool attached() const { return window_ != nullptr; }

    // Takes a picture of the whole screen as it is now (call it while the window is unmapped),
    // painted beneath the page until release_beneath(). Without a compositing manager the server
    // ignores the window's alpha; the picture makes the window look see-through. False when the
    // picture could not be taken; the window then shows its page over black.
    bool capture_beneath();
    // Stops painting the picture (once the window is hidden: the screen under it will change).
    void release_beneath() { beneath_shown_ = false; }
    // While `frames` says the page's frame is not current (not drawn since the window was last
    // shown), each frame holds only what lies beneath the page (the picture of the screen, or
    // nothing).
    void follow(FreshFrames* frames) { frames_ = frames; }
    // Puts a frame holding only what lies beneath the page on the window now (call it just
    // before the window is hidden, for whatever stays on the screen a moment longer).
    void show_beneath_only();

  private:
    struct Image;
    static gboolean on_draw(GtkWidget*, cairo_t*, gpointer self);
    static GdkFilterReturn on_event(GdkXEvent*, GdkEvent*, gpointer self);
    static gboolean on_patience_over(gpointer self);
    std::unique_ptr<Image> make_image(int width, int height, int depth, void* visual);
    void paint(bool page = true);
    // Paints what lies beneath the page (the picture of the screen, or nothing) over `cr`'s clip.
    void paint_beneath(cairo_t* cr);
    void cover_mark(cairo_t* cr);
    void answered();

    GtkWidget* window_ = nullptr;
    Display* display_ = nullptr;
    unsigned long xid_ = 0;
    void* visual_ = nullptr;  // the window's Xlib Visual
    int depth_ = 0;
    handle::XGraphicsContext gc_;
    int completion_type_ = 0;
    std::unique_ptr<Image> frame_;
    std::unique_ptr<Image> beneath_;
    bool beneath_shown_ = false;
    FreshFrames* frames_ = nullptr;
    // Inside our own pass through the window's draw handlers.
    bool painting_ = false;
    // A picture is with the server, unanswered; `wanted_`: a frame came meanwhile.
    bool in_flight_ = false;
    bool wanted_ = false;
    guint patience_ = 0;  // the timeout that stops waiting for an answer that never comes
};

}  // namespace gyrolune::platform::linux_host
