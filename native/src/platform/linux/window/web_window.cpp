#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/window/web_window.h"

#include "log/log.h"
#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/page/page_scheme.h"
#include "platform/linux/page/page_zoom.h"
#include "platform/linux/page/script_dialogs.h"
#include "platform/linux/window/layer_surface.h"
#include "platform/linux/x11/x11_frame_extents.h"

namespace gyrolune::platform::linux_host {

namespace {

// A URI as it may appear in the log: bounded, no control characters.
std::string loggable(const char* uri) {
    std::string out;
    for (const char* p = uri ? uri : ""; *p && out.size() < 160; ++p)
        out += (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) ? '?' : *p;
    return out;
}

}  // namespace

WebWindow::WebWindow(const WindowDefinition& definition, const DisplayCapabilities& display,
                     WebKitWebContext* context, WebKitWebView* related, WebKitSettings* settings,
                     std::unique_ptr<PageBridge> bridge, WindowHooks hooks)
    : definition_(definition),
      bridge_(std::move(bridge)),
      hooks_(std::move(hooks)),
      display_(display),
      plan_(plan_window(display, definition)) {
    window_ = handle::sink(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
    gtk_window_set_title(window_.get(), definition_.title.c_str());
    // The definition's sizes are the page's CSS pixels, which WebKit draws larger by its font
    // zoom.
    const double zoom = font_zoom();
    gtk_window_set_default_size(window_.get(), gtk_pixels(definition_.width, zoom),
                                gtk_pixels(definition_.height, zoom));
    if (definition_.min_width || definition_.min_height) {
        minimum_.min_width = gtk_pixels(definition_.min_width.value_or(1), zoom);
        minimum_.min_height = gtk_pixels(definition_.min_height.value_or(1), zoom);
        gtk_window_set_geometry_hints(window_.get(), nullptr, &minimum_, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_resizable(window_.get(), definition_.resizable);
    gtk_window_set_decorated(window_.get(), definition_.decorations);
    always_on_top_ = definition_.always_on_top;
    gtk_window_set_keep_above(window_.get(), always_on_top_);
    gtk_window_set_skip_taskbar_hint(window_.get(), definition_.skip_taskbar);
    gtk_window_set_skip_pager_hint(window_.get(), definition_.skip_taskbar);
    gtk_window_set_focus_on_map(window_.get(), definition_.focus);
    if (plan_.own_background) gtk_widget_set_app_paintable(GTK_WIDGET(window_.get()), TRUE);

    // Every view has its own content manager (it names the calling window); the first view's web
    // process serves the others.
    if (related)
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                             "user-content-manager", bridge_->manager(), "settings",
                                             settings, nullptr));
    else
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                             "user-content-manager", bridge_->manager(), "settings",
                                             settings, nullptr));
    bridge_->attach(view_);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebWindow::on_decide_policy), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(&WebWindow::on_context_menu), this);
    install_script_dialogs(view_);
    g_signal_connect(view_, "web-process-terminated",
                     G_CALLBACK(&WebWindow::on_web_process_terminated), this);
    gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));

    g_signal_connect(window_.get(), "delete-event", G_CALLBACK(&WebWindow::on_delete), this);
    g_signal_connect(window_.get(), "configure-event", G_CALLBACK(&WebWindow::on_configure), this);
    painting_ = std::make_unique<WindowPainting>();
    painting_->attach(GTK_WIDGET(window_.get()), view_, definition_.label);
    pointer_.attach(GTK_WIDGET(view_), [this] {
        if (hooks_.pointer_learnt) hooks_.pointer_learnt(label());
    });

    if (plan_.surface == WindowSurface::layer) make_overlay_layer(window_.get());
    realize();
    GtkSettings* gtk_settings = gtk_widget_get_settings(GTK_WIDGET(window_.get()));
    g_signal_connect(gtk_settings, "notify::gtk-theme-name",
                     G_CALLBACK(&WebWindow::on_appearance_changed), this);
    g_signal_connect(gtk_settings, "notify::gtk-application-prefer-dark-theme",
                     G_CALLBACK(&WebWindow::on_appearance_changed), this);
    painting_->apply(plan_);
}

void WebWindow::realize() {
    GtkWidget* widget = GTK_WIDGET(window_.get());
    GdkScreen* screen = gtk_widget_get_screen(widget);
    GdkVisual* visual = plan_.visual == WindowVisual::argb ? gdk_screen_get_rgba_visual(screen)
                                                           : gdk_screen_get_system_visual(screen);
    if (visual) gtk_widget_set_visual(widget, visual);
    made_with_ = plan_.visual;
    gtk_widget_realize(widget);
    gtk_widget_realize(GTK_WIDGET(view_));
    painting_->realized(plan_);
    if (plan_.skip_close_animation) skip_close_animation();
    // The input shape belongs to the X window: a window made anew takes it along.
    set_click_through(click_through_);
}

void WebWindow::replan() {
    // A mapped window keeps its visual; hide() comes back here.
    const bool shown = is_visible();
    const WindowPlan next =
        plan_window(display_, definition_, shown ? std::optional(made_with_) : std::nullopt);
    const bool remake = !shown && next.visual != made_with_;
    if (next == plan_ && !remake) return;
    plan_ = next;
    if (remake) {
        painting_->unrealizing();
        gtk_widget_unrealize(GTK_WIDGET(window_.get()));
        override_redirect_ = false;
        realize();
    }
    painting_->apply(plan_);
}

void WebWindow::skip_close_animation() {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    if (!is_x11(gdk)) return;
    Display* dpy = GDK_WINDOW_XDISPLAY(gdk);
    const long on = 1;
    XChangeProperty(dpy, GDK_WINDOW_XID(gdk),
                    XInternAtom(dpy, "_KDE_NET_WM_SKIP_CLOSE_ANIMATION", 0), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&on), 1);
}

void WebWindow::load_page() {
    webkit_web_view_load_uri(view_, page_uri(definition_.page).c_str());
}

WebWindow::~WebWindow() {
    painting_.reset();
    g_signal_handlers_disconnect_by_data(gtk_widget_get_settings(GTK_WIDGET(window_.get())), this);
    g_signal_handlers_disconnect_by_data(window_.get(), this);
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

int WebWindow::scale() const {
    int s = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
    return s > 0 ? s : 1;
}

void WebWindow::apply_display(const DisplayCapabilities& display) {
    display_ = display;
    replan();
}

void WebWindow::on_appearance_changed(GObject*, GParamSpec*, gpointer self) {
    auto* w = static_cast<WebWindow*>(self);
    // The page's colour may have changed with the theme.
    w->painting_->apply(w->plan_);
    gtk_widget_queue_draw(GTK_WIDGET(w->window_.get()));
}

bool WebWindow::is_visible() const {
    return gtk_widget_get_visible(GTK_WIDGET(window_.get()));
}

void WebWindow::show() {
    if (is_visible()) return;
    // An overlay that takes no focus (ink, launch notice) is mapped out of the window manager's
    // hands; one that takes the focus (the dial) is managed, so the manager hands the focus over
    // and back as for any window.
    if (plan_.unmanaged_without_focus) set_override_redirect(!focusable_);
    pointer_.forget();
    place_.restore(window_.get());
    if (plan_.user_position) ask_user_position();
    if (plan_.fixed_size_at_map) size_held_.hold(window_.get(), minimum_);
    painting_->before_map();
    gtk_widget_show(GTK_WIDGET(window_.get()));
    // A window manager still letting go of the window from its last hiding can put it back where
    // it was then, over the position given before the map; asking again once mapped wins.
    if (const auto& p = place_.position()) gtk_window_move(window_.get(), p->x, p->y);
    // The input shape belongs to the X window and survives unmapping; set it again to be sure.
    set_click_through(click_through_);
}

void WebWindow::hide() {
    if (!is_visible()) return;
    place_.learn(window_.get());
    if (plan_.leaving_frame_followed)
        leaving_frame_ = window_manager_frame(GTK_WIDGET(window_.get()));
    painting_->before_hide();
    if (plan_.frame_unmapped_first && !override_redirect_)
        unmap_frame_first(GTK_WIDGET(window_.get()));
    gtk_widget_hide(GTK_WIDGET(window_.get()));
    painting_->hidden();
    replan();
}

void WebWindow::wait_until_withdrawn(gint64 deadline) {
    if (leaving_frame_ == 0) return;
    if (!is_visible()) wait_until_frame_gone(GTK_WIDGET(window_.get()), leaving_frame_, deadline);
    leaving_frame_ = 0;
}

void WebWindow::present(unsigned long event_time) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    guint32 time = static_cast<guint32>(event_time);
    // Without the time of a user event, a fresh server time keeps focus-stealing prevention from
    // taking the request for a stale one.
    if (time == 0 && is_x11(gdk)) time = gdk_x11_get_server_time(gdk);
    if (!is_visible()) {
        pointer_.forget();
        place_.restore(window_.get());
        if (plan_.user_position) ask_user_position();
        if (plan_.fixed_size_at_map) size_held_.hold(window_.get(), minimum_);
        painting_->before_map();
    }
    if (override_redirect_ && is_visible()) {
        // Shown unmanaged (as ink, say) and now wanted with the focus.
        take_focus(time);
        return;
    }
    gtk_window_present_with_time(window_.get(), time);
}

void WebWindow::ask_user_position() {
    GdkGeometry unused{};
    gtk_window_set_geometry_hints(window_.get(), nullptr, &unused, GDK_HINT_USER_POS);
}

void WebWindow::set_override_redirect(bool on) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    if (!gdk || on == override_redirect_) return;
    gdk_window_set_override_redirect(gdk, on);
    override_redirect_ = on;
}

void WebWindow::take_focus(unsigned int time) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    if (!is_x11(gdk)) return;
    gdk_window_raise(gdk);
    if (!focusable_) return;
    // No window manager hands an override-redirect window the focus; it takes it itself. The map
    // went out before on this connection, so the server sees the window viewable.
    GdkDisplay* display = gdk_window_get_display(gdk);
    gdk_x11_display_error_trap_push(display);
    XSetInputFocus(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), RevertToParent, time);
    gdk_x11_display_error_trap_pop_ignored(display);
}

void WebWindow::set_focusable(bool focusable) {
    focusable_ = focusable;
    gtk_window_set_accept_focus(window_.get(), focusable);
    gtk_window_set_focus_on_map(window_.get(), focusable && definition_.focus);
    if (plan_.surface == WindowSurface::layer) set_layer_keyboard(window_.get(), focusable);
}

void WebWindow::set_click_through(bool click_through) {
    click_through_ = click_through;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    if (!gdk) return;
    if (click_through) {
        const handle::CairoRegion empty(cairo_region_create());
        gdk_window_input_shape_combine_region(gdk, empty.get(), 0, 0);
    } else {
        gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
    }
}

void WebWindow::set_always_on_top(bool on_top) {
    always_on_top_ = on_top;
    gtk_window_set_keep_above(window_.get(), on_top);
}

void WebWindow::set_position(PhysicalPoint p) {
    // A layer surface is laid over its output by the compositor.
    if (plan_.surface == WindowSurface::layer) return;
    const int s = scale();
    GdkPoint logical{p.x / s, p.y / s};
    place_.moved_to(logical);
    gtk_window_move(window_.get(), logical.x, logical.y);
}

void WebWindow::set_size(PhysicalSize size) {
    if (plan_.surface == WindowSurface::layer) return;
    const int s = scale();
    int w = std::max(1, size.width / s), h = std::max(1, size.height / s);
    if (!definition_.resizable) {
        // A window the user may not resize still follows the application: its fixed size moves
        // along.
        fix_window_size(window_.get(), w, h);
    }
    gtk_window_set_default_size(window_.get(), w, h);
    gtk_window_resize(window_.get(), w, h);
}

PhysicalPoint WebWindow::outer_position() const {
    const int s = scale();
    GdkPoint p{0, 0};
    if (plan_.surface == WindowSurface::layer) {
        // At the top-left of its output.
        if (GdkMonitor* monitor = layer_monitor(window_.get())) {
            GdkRectangle area;
            gdk_monitor_get_geometry(monitor, &area);
            p = {area.x, area.y};
        }
    } else if (place_.position())
        p = *place_.position();
    else
        gtk_window_get_position(window_.get(), &p.x, &p.y);
    return {p.x * s, p.y * s};
}

PhysicalSize WebWindow::inner_size() const {
    const int s = scale();
    int w = 0, h = 0;
    gtk_window_get_size(window_.get(), &w, &h);
    return {w * s, h * s};
}

PhysicalSize WebWindow::outer_size() const {
    const int s = scale();
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_.get()));
    if (gdk && is_visible() && gdk_window_is_viewable(gdk)) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(gdk, &frame);
        return {frame.width * s, frame.height * s};
    }
    PhysicalSize inner = inner_size();
    return {inner.width + place_.frame_width() * s, inner.height + place_.frame_height() * s};
}

void WebWindow::learn_frame_before_map(gint64 deadline) {
    place_.learn_frame_before_map(window_.get(), scale(), deadline);
}

void WebWindow::begin_move_drag() {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(window_.get(), 1, x, y, GDK_CURRENT_TIME);
}

gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* w = static_cast<WebWindow*>(self);
    // A window is never destroyed while the application runs: a close request hides it.
    w->hide();
    if (w->hooks_.close_requested) w->hooks_.close_requested(w->label());
    return TRUE;
}

gboolean WebWindow::on_configure(GtkWidget*, GdkEvent*, gpointer self) {
    // Only the user moves the normal windows, and the place is learnt as they go (see
    // WindowPlan::position_from_configure).
    auto* window = static_cast<WebWindow*>(self);
    if (window->plan_.position_from_configure) window->place_.learn(window->window_.get());
    return FALSE;
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The page never leaves its own documents and never opens windows: links, scripts and dropped
    // files alike stay where they are.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !uri || !is_page_uri(uri)) {
        gesture::log_line("refused a navigation away from the page: " + loggable(uri));
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

gboolean WebWindow::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                    WebKitHitTestResult*, gpointer) {
    return TRUE;
}

void WebWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self) {
    auto* w = static_cast<WebWindow*>(self);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    gesture::log_line("the page of window " + w->label() + " stopped (" +
                      (reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "ran out of memory") +
                      "); loading it again");
    w->load_page();
}

}  // namespace gyrolune::platform::linux_host
