#include "platform/linux/window/window_painting.h"

#include "platform/linux/page/appearance.h"

namespace gyrolune::platform::linux_host {

namespace {

constexpr GdkRGBA kClear{0, 0, 0, 0};
constexpr GdkRGBA kDark{0.11, 0.11, 0.12, 1};

}  // namespace

WindowPainting::~WindowPainting() {
    painter_.reset();
    if (window_) g_signal_handlers_disconnect_by_data(window_, this);
}

void WindowPainting::attach(GtkWidget* window, WebKitWebView* view, const std::string& label) {
    window_ = window;
    view_ = view;
    g_signal_connect(window, "draw", G_CALLBACK(&WindowPainting::on_draw_before), this);
    g_signal_connect_after(window, "draw", G_CALLBACK(&WindowPainting::on_draw_after), this);
    frames_.attach(window, view, label, [this] { gtk_widget_queue_draw(window_); });
}

void WindowPainting::realized(const WindowPlan& plan) {
    if (plan.painter != WindowPainter::shared_memory) return;
    painter_ = std::make_unique<OverlayPainter>();
    if (painter_->attach(window_))
        painter_->follow(&frames_);
    else
        painter_.reset();
}

void WindowPainting::apply(const WindowPlan& plan) {
    backdrop_ = plan.backdrop;
    if (!picture_beneath()) release_picture();
    GdkRGBA colour = kClear;
    if (backdrop_ == WindowBackdrop::page_colour)
        colour = page_background(window_);
    else if (backdrop_ == WindowBackdrop::dark)
        colour = kDark;
    webkit_web_view_set_background_color(view_, &colour);
    if (backdrop_ == WindowBackdrop::page_colour) {
        // The server fills the window with the page's colour itself as it maps, before any frame
        // of ours: without it the window shows what was on the screen there (or, redirected by a
        // compositing manager, nothing) until then.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        if (GdkWindow* gdk = gtk_widget_get_window(window_))
            gdk_window_set_background_rgba(gdk, &colour);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
}

void WindowPainting::before_map() {
    frames_.showing();
    // Taken before the map, the picture holds the screen without the window on it.
    if (!picture_beneath()) return;
    if (painter_)
        painter_->capture_beneath();
    else
        desktop_.capture(window_);
}

void WindowPainting::before_hide() {
    if (painter_) painter_->show_beneath_only();
}

void WindowPainting::hidden() {
    frames_.hidden();
    release_picture();
}

void WindowPainting::release_picture() {
    desktop_.release();
    if (painter_) painter_->release_beneath();
}

void WindowPainting::paint_backdrop(cairo_t* cr, bool pixel) {
    GdkRGBA colour = kClear;
    if (backdrop_ == WindowBackdrop::page_colour)
        colour = page_background(window_);
    else if (backdrop_ == WindowBackdrop::dark)
        colour = kDark;
    cairo_save(cr);
    if (pixel) {
        cairo_rectangle(cr, 0, 0, 1, 1);
        cairo_clip(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    gdk_cairo_set_source_rgba(cr, &colour);
    cairo_paint(cr);
    if (picture_beneath()) desktop_.paint_beneath(window_, cr);
    cairo_restore(cr);
}

gboolean WindowPainting::on_draw_before(GtkWidget*, cairo_t* cr, gpointer self) {
    // Where GTK paints the window: the backdrop first, which shows wherever the page leaves
    // pixels unpainted.
    auto* p = static_cast<WindowPainting*>(self);
    // The painter holds the page back itself (and runs this handler in its own pass).
    if (p->painter_) return FALSE;
    p->paint_backdrop(cr, false);
    p->page_current_ = p->frames_.current();
    return FALSE;
}

gboolean WindowPainting::on_draw_after(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* p = static_cast<WindowPainting*>(self);
    if (p->painter_) return FALSE;
    // No current frame of the page yet: the backdrop over the view's old frame. (The view is still
    // drawn: a compositing manager such as KWin shows a new window only once it has been.) A
    // current frame may hold the mark in its top-left pixel (see FreshFrames).
    if (!p->page_current_)
        p->paint_backdrop(cr, false);
    else if (p->frames_.mark_showing())
        p->paint_backdrop(cr, true);
    else if (p->picture_beneath())
        // The view may have put its transparent pixels over the picture: it goes beneath again.
        p->desktop_.paint_beneath(p->window_, cr);
    return FALSE;
}

}  // namespace gyrolune::platform::linux_host
