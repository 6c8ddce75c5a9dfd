// The overlay's own ways as a window: it is never managed, takes the keyboard focus itself and
// gives it back, and once mapped stays mapped, moved off the screen while it is hidden.
#include "platform/linux/x11.h"
// after x11.h
#include <utility>

#include "platform/linux/web_window.h"

namespace gyrolune::platform::linux_host {

void WebWindow::park() {
    // A compositing manager's picture of the overlay as it leaves shows no page.
    if (painter_) painter_->show_beneath_only();
    give_focus_back();
    int w = 0, h = 0;
    gtk_window_get_size(window_.get(), &w, &h);
    // Above and to the left of the root window, where no monitor is and the pointer never goes.
    move_now(-(w + kParkMargin), -(h + kParkMargin));
    parked_ = true;
    frames_.hidden();
    release_desktop();
    // Its document stays visible to the page: the page is told instead.
    bridge_->emit("window-hidden", "null");
}

void WebWindow::unpark() {
    before_map();
    parked_ = false;
    const GdkPoint at = position_.value_or(GdkPoint{0, 0});
    // What the window holds comes onto the screen with it, before any new frame: only what lies
    // beneath it at its new place (the server shows a window of 32 bits from a picture of its own
    // even without a compositing manager).
    if (painter_) {
        painter_->place(at.x, at.y);
        painter_->show_beneath_only();
    }
    move_now(at.x, at.y);
    if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()))) gdk_window_raise(gdk);
    set_click_through(click_through_);
    // Painted anew over the place it comes to: the server keeps nothing of a window off the screen.
    gtk_widget_queue_draw(GTK_WIDGET(window_.get()));
}

void WebWindow::move_now(int x, int y) {
    gtk_window_move(window_.get(), x, y);
    // GTK moves a mapped window at its next layout, after frames painted for the old place; the
    // overlay, unmanaged, goes at once (and GTK's later move is the same).
    if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get())))
        gdk_window_move(gdk, x, y);
    if (painter_) painter_->place(x, y);
}

void WebWindow::give_focus_back() {
    const unsigned long before = std::exchange(focus_before_, 0);
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return;
    Display* dpy = GDK_WINDOW_XDISPLAY(gdk);
    GdkDisplay* display = gdk_window_get_display(gdk);
    gdk_x11_display_error_trap_push(display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    // Only a focus still ours goes back: the user may have clicked another window meanwhile.
    if (focus == GDK_WINDOW_XID(gdk)) {
        // Back to the window that had it (a window gone meanwhile leaves it to the pointer, which
        // a window manager answers by focusing a window of its choice).
        if (before > PointerRoot)
            XSetInputFocus(dpy, before, RevertToPointerRoot, CurrentTime);
        else
            XSetInputFocus(dpy, PointerRoot, RevertToPointerRoot, CurrentTime);
    }
    gdk_x11_display_error_trap_pop_ignored(display);
}

void WebWindow::take_focus() {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return;
    gdk_window_raise(gdk);
    if (!focusable_) return;
    // No window manager hands an override-redirect window the focus; it takes it itself, and gives
    // it back to the window it took it from when it hides (see give_focus_back). The map went out
    // before on this connection, so the server sees the window viewable.
    GdkDisplay* display = gdk_window_get_display(gdk);
    Display* dpy = GDK_WINDOW_XDISPLAY(gdk);
    gdk_x11_display_error_trap_push(display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (focus != GDK_WINDOW_XID(gdk)) focus_before_ = focus;
    // At the server's present time: a window hidden for the dial may have had its focus handed on
    // by the window manager since the key was pressed, and a request older than that is ignored.
    XSetInputFocus(dpy, GDK_WINDOW_XID(gdk), RevertToParent, CurrentTime);
    gdk_x11_display_error_trap_pop_ignored(display);
    focus_taken_at_ = g_get_monotonic_time();
}

gboolean WebWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
    auto* w = static_cast<WebWindow*>(self);
    // A window hidden for the dial hands its focus to another window in the window manager's
    // own time, which can come after the dial took the focus: just taken, the dial takes it back.
    constexpr gint64 kJustTaken = 300 * 1000;
    if (!w->overlay_ || !w->focusable_ || !w->is_visible() ||
        g_get_monotonic_time() - w->focus_taken_at_ > kJustTaken)
        return FALSE;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->window_.get()));
    if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return FALSE;
    GdkDisplay* display = gdk_window_get_display(gdk);
    gdk_x11_display_error_trap_push(display);
    XSetInputFocus(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), RevertToParent, CurrentTime);
    gdk_x11_display_error_trap_pop_ignored(display);
    return FALSE;
}

}  // namespace gyrolune::platform::linux_host
