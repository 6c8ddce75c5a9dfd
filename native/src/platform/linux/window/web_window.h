// One window of the manifest: a GtkWindow holding a WebKitWebView that shows the page, with the
// window flags mapped to their GTK forms, made and painted as its plan says for what the display
// can do (platform/window_plan.h). Positions and sizes here are in physical pixels.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display_capabilities.h"
#include "platform/host.h"
#include "platform/linux/base/handles.h"
#include "platform/linux/page/page_bridge.h"
#include "platform/linux/window/own_pointer.h"
#include "platform/linux/window/size_held_at_map.h"
#include "platform/linux/window/window_painting.h"
#include "platform/linux/window/window_place.h"
#include "platform/manifest.h"
#include "platform/window_plan.h"

namespace gyrolune::platform::linux_host {

struct WindowHooks {
    // The user asked to close the window (it has been hidden instead).
    std::function<void(const std::string& label)> close_requested;
    // The window, shown, learnt where the pointer is (see pointer_seen).
    std::function<void(const std::string& label)> pointer_learnt;
};

class WebWindow {
  public:
    // Builds the window hidden, its page not yet loading (see load_page). `related` (the first
    // window's view) makes the views share one web process; without it the view is made on
    // `context`.
    WebWindow(const WindowDefinition& definition, const DisplayCapabilities& display,
              WebKitWebContext* context, WebKitWebView* related, WebKitSettings* settings,
              std::unique_ptr<PageBridge> bridge, WindowHooks hooks);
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

    // Where the pointer first was on the window since it was shown, as its own pointer events
    // told (logical pixels of the window); none until then.
    const std::optional<GdkPoint>& pointer_seen() const { return pointer_.place(); }

    // How the window is made and painted now.
    const WindowPlan& plan() const { return plan_; }
    // Follows what the display can do: the window takes the plan for it. A hidden window whose
    // visual changes is made anew at once, a shown one once it hides.
    void apply_display(const DisplayCapabilities& display);
    // True while the overlay paints the picture of the screen beneath its page.
    bool paints_desktop_beneath() const { return plan_.backdrop == WindowBackdrop::screen_picture; }
    // Waits (at most until `deadline`) for the frame this window had when it was last hidden to
    // leave the screen, so that a picture of the screen taken next does not show it.
    void wait_until_withdrawn(gint64 deadline);
    // True while this window, hidden, may still be on the screen or in a picture of it taken
    // before it was hidden (wait_until_withdrawn has not seen it go).
    bool withdrawing() const { return leaving_frame_ != 0 && !is_visible(); }

  private:
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
    static void on_appearance_changed(GObject*, GParamSpec*, gpointer self);
    // Takes the plan for what the display can do now, making the window anew where it may.
    void replan();
    // Realizes the window and its view with the plan's visual, and sets up what belongs to its X
    // window (the overlay's painter and properties).
    void realize();
    // Asks a compositing manager not to play the window's closing (KWin's property).
    void skip_close_animation();
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*,
                                     WebKitPolicyDecisionType, gpointer);
    static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                    WebKitHitTestResult*, gpointer);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          gpointer self);
    int scale() const;
    // Takes the window out of the window manager's hands (or gives it back); only while unmapped.
    void set_override_redirect(bool on);
    // The position given before the next map is the user's (see WindowPlan::user_position).
    void ask_user_position();
    // Raises an override-redirect window and, when it may take the focus, gives it the keyboard.
    void take_focus(unsigned int time);

    WindowDefinition definition_;
    std::unique_ptr<PageBridge> bridge_;
    WindowHooks hooks_;
    DisplayCapabilities display_;
    WindowPlan plan_;
    WindowVisual made_with_ = WindowVisual::screen;  // the visual of the X window there is
    handle::Object<GtkWindow> window_;
    WebKitWebView* view_ = nullptr;
    std::unique_ptr<WindowPainting> painting_;
    WindowPlace place_;
    // The window's minimum size in GTK's pixels (zero for none), and its size held at a map.
    GdkGeometry minimum_{};
    SizeHeldAtMap size_held_;
    OwnPointer pointer_;
    // The window manager's frame at the last hiding, until it is known to be off the screen.
    unsigned long leaving_frame_ = 0;
    bool override_redirect_ = false;
    bool focusable_ = true;
    bool click_through_ = false;
    bool always_on_top_ = false;
};

}  // namespace gyrolune::platform::linux_host
