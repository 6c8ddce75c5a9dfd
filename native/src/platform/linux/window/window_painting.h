// How a window's frames reach the screen, as its plan says (platform/window_plan.h): what shows
// beneath the page (its colour, nothing, or a picture of the screen taken as the window maps),
// who paints (GTK, or the overlay's OverlayPainter where the server has MIT-SHM) and, until the
// page has drawn a frame since the window was shown, its backdrop alone (see FreshFrames).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "platform/linux/window/desktop_backdrop.h"
#include "platform/linux/window/fresh_frames.h"
#include "platform/linux/window/overlay_painter.h"
#include "platform/window_plan.h"

namespace gyrolune::platform::linux_host {

class WindowPainting {
  public:
    WindowPainting() = default;
    ~WindowPainting();
    WindowPainting(const WindowPainting&) = delete;
    WindowPainting& operator=(const WindowPainting&) = delete;

    // Paints `window` (not yet realized) holding `view`, named `label` in the log.
    void attach(GtkWidget* window, WebKitWebView* view, const std::string& label);
    // Once the window is realized: the overlay's own painter where the plan says so (GTK goes
    // on painting when the painter cannot take the window's visual).
    void realized(const WindowPlan& plan);
    // Before the window is unrealized, to be made anew.
    void unrealizing() { painter_.reset(); }
    // Takes the plan's backdrop (again also when the page's colour changed).
    void apply(const WindowPlan& plan);
    // Just before the window maps: the page is asked for a fresh frame, and the picture of the
    // screen, where the plan wants it, is taken without the window on it.
    void before_map();
    // Just before the window is hidden: a compositing manager's last picture of the window, kept
    // a moment after it has gone, shows no page.
    void before_hide();
    // Once the window is hidden: its page's frames are old, and the screen under it will change.
    void hidden();

  private:
    static gboolean on_draw_before(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean on_draw_after(GtkWidget*, cairo_t* cr, gpointer self);
    // Paints the backdrop over all of `cr`, or over its top-left pixel alone.
    void paint_backdrop(cairo_t* cr, bool pixel);
    void release_picture();
    bool picture_beneath() const { return backdrop_ == WindowBackdrop::screen_picture; }

    GtkWidget* window_ = nullptr;  // not owned: the WebWindow's
    WebKitWebView* view_ = nullptr;
    WindowBackdrop backdrop_ = WindowBackdrop::page_colour;
    FreshFrames frames_;
    // Where GTK paints: the picture of the screen, kept in the server.
    DesktopBackdrop desktop_;
    // Where the overlay paints itself; it holds its own picture of the screen.
    std::unique_ptr<OverlayPainter> painter_;
    bool page_current_ = false;  // in a pass of GTK's drawing: the view's frame may show
};

}  // namespace gyrolune::platform::linux_host
