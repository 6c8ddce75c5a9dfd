// One window of the manifest: a GtkWindow holding a WebKitWebView that shows the page, with the
// window flags mapped to their GTK forms. Positions and sizes here are in physical pixels.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/page/page_bridge.h"
#include "platform/linux/window/desktop_backdrop.h"
#include "platform/linux/window/fresh_frames.h"
#include "platform/linux/window/overlay_painter.h"
#include "platform/manifest.h"

namespace gyrolune::platform::linux_host {

struct WindowHooks {
    // The user asked to close the window (it has been hidden instead).
    std::function<void(const std::string& label)> close_requested;
};

class WebWindow {
  public:
    // Builds the window hidden, its page not yet loading (see load_page). `related` (the first
    // window's view) makes the views share one web process; without it the view is made on
    // `context`.
    WebWindow(const WindowDefinition& definition, WebKitWebContext* context, WebKitWebView* related,
              WebKitSettings* settings, std::unique_ptr<PageBridge> bridge, WindowHooks hooks);
    ~WebWindow();
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    const std::string& label() const { return definition_.label; }
    const WindowDefinition& definition() const { return definition_; }
    GtkWindow* gtk_window() const { return window_.get(); }
    WebKitWebView* view() const { return view_; }
    PageBridge& bridge() { return *bridge_; }
    // Starts loading the window's page.
    void load_page();

    bool is_visible() const;
    void show();
    void hide();
    void present(unsigned long event_time);
    void set_focusable(bool focusable);
    bool focusable() const { return focusable_; }
    void set_click_through(bool click_through);
    bool click_through() const { return click_through_; }
    void set_always_on_top(bool on_top);
    bool always_on_top() const { return always_on_top_; }
    void set_position(PhysicalPoint p);
    void set_size(PhysicalSize s);
    PhysicalPoint outer_position() const;
    // With the window manager's frame; before the first showing, the frame it said it would put
    // around the window (see learn_frame_before_map), or none.
    PhysicalSize outer_size() const;
    // Not yet shown, the window has no frame to measure: asks the window manager what it will be,
    // waiting until `deadline` (monotonic microseconds) at most, and only once.
    void learn_frame_before_map(gint64 deadline);
    PhysicalSize inner_size() const;
    // Starts a window-manager move from the pointer's present position (the page's drag regions).
    void begin_move_drag();

    // Transparent windows show the desktop through the page only with a compositing manager.
    // Without one the overlay paints a picture of the screen, taken as it maps, beneath the page.
    // The other windows are backed by their page's own background colour, light or dark as the
    // page is. The overlay is painted by an OverlayPainter where the server allows it, else by
    // GTK over the picture. Until the page has drawn a frame since the window was shown, a window
    // shows only that backdrop (see FreshFrames).
    void apply_backdrop(bool composited);
    // True while the overlay paints the picture of the screen beneath its page.
    bool paints_desktop_beneath() const { return desktop_beneath_; }
    // Waits (at most until `deadline`) for the frame this window had when it was last hidden to
    // leave the screen, so that a picture of the screen taken next does not show it.
    void wait_until_withdrawn(gint64 deadline);
    // True while this window, hidden, may still be on the screen or in a picture of it taken
    // before it was hidden (wait_until_withdrawn has not seen it go).
    bool withdrawing() const { return leaving_frame_ != 0 && !is_visible(); }

  private:
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_draw_before(GtkWidget*, cairo_t*, gpointer self);
    static gboolean on_draw_after(GtkWidget*, cairo_t*, gpointer self);
    static void on_appearance_changed(GObject*, GParamSpec*, gpointer self);
    // What has to happen while the window is still unmapped, just before it maps.
    void before_map();
    void release_desktop();
    // Paints the window's backdrop (see apply_backdrop) over all of `cr`, or over its top-left
    // pixel alone.
    void paint_backdrop(cairo_t* cr, bool pixel);
    // The visual the window is made with: with an alpha channel where a compositing manager
    // draws it, the screen's own for the overlay while none runs.
    GdkVisual* visual_for(bool composited) const;
    // Realizes the window and its view, and sets up what belongs to its X window (the overlay's
    // painter and properties).
    void realize();
    // Makes the window anew, hidden, when the visual it needs has changed with the compositing
    // manager (true when it did); a visible window is made anew once it hides.
    bool refit_visual();
    // Asks a compositing manager not to play the window's closing (KWin's property).
    void skip_close_animation();
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*,
                                     WebKitPolicyDecisionType, gpointer);
    static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                    WebKitHitTestResult*, gpointer);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          gpointer self);
    int scale() const;
    // Takes the window manager's word for where the window is, unless a move of ours is still on
    // its way (right after a move or a show the server may still report the old place).
    void remember_position();
    void expect_position();
    // Takes the window out of the window manager's hands (or gives it back); only while unmapped.
    void set_override_redirect(bool on);
    // Raises an override-redirect window and, when it may take the focus, gives it the keyboard.
    void take_focus(unsigned int time);

    WindowDefinition definition_;
    std::unique_ptr<PageBridge> bridge_;
    WindowHooks hooks_;
    // The overlay shows without the focus out of the window manager's hands (override-redirect):
    // a managed window is taken in anew on every map, with the server grabbed meanwhile (some
    // 50 ms with openbox), and every X round trip of ours waited behind that: the first points of
    // each stroke came late.
    bool overlay_ = false;
    bool override_redirect_ = false;
    // The picture of the screen beneath the overlay while no compositing manager runs.
    bool desktop_beneath_ = false;
    bool composited_ = false;
    DesktopBackdrop desktop_;
    FreshFrames frames_;
    bool page_current_ = false;  // in a pass of GTK's drawing: the view's frame may show
    std::unique_ptr<OverlayPainter> painter_;
    // The window manager's frame at the last hiding, until it is known to be off the screen.
    unsigned long leaving_frame_ = 0;
    handle::Object<GtkWindow> window_;
    WebKitWebView* view_ = nullptr;
    bool focusable_ = true;
    bool click_through_ = false;
    bool always_on_top_ = false;
    // Where the window is (frame top-left, logical), kept across hide and show: GTK forgets the
    // position of an unmapped window.
    std::optional<GdkPoint> position_;
    bool move_pending_ = false;
    gint64 move_requested_at_ = 0;  // monotonic microseconds
    // Frame border of the window manager (logical): told before the first map, measured at every
    // mapping since.
    int frame_width_ = 0, frame_height_ = 0;
    bool frame_known_ = false;
    bool frame_asked_ = false;
};

}  // namespace gyrolune::platform::linux_host
