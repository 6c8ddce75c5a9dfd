#include "platform/linux/window/fresh_frames.h"

#include <algorithm>
#include <string>

#include "log/log.h"

namespace gyrolune::platform::linux_host {

namespace {

// How long a shown window waits for its page's current frame before it shows the view as it is.
constexpr guint kPatienceMs = 1000;
// The mark: opaque #ff00fe, as cairo holds it (ARGB in one word).
constexpr guint32 kMarkPixel = 0xffff00fe;
// The mark shows while the root element has this attribute. Set and taken off by a script in a
// world of its own, it makes the page restyle that one element, where adding and removing a
// style sheet at each showing made it rebuild its whole style (some 10 ms of the dial's first
// frame on a software renderer).
constexpr const char* kMarkAttribute = "data-fresh-frame-mark";
constexpr const char* kMarkWorld = "gyrolune-fresh-frames";
constexpr const char* kMarkSheet =
    "html[data-fresh-frame-mark]::before { content: \"\" !important; display: block !important;"
    " position: fixed !important; left: 0 !important; top: 0 !important;"
    " width: 1px !important; height: 1px !important; margin: 0 !important;"
    " z-index: 2147483647 !important; background: #ff00fe !important;"
    " opacity: 1 !important; visibility: visible !important; transform: none !important;"
    " pointer-events: none !important; }";

}  // namespace

FreshFrames::~FreshFrames() {
    if (patience_) g_source_remove(patience_);
    if (window_) g_signal_handlers_disconnect_by_data(window_.get(), this);
    if (view_) g_signal_handlers_disconnect_by_data(view_, this);
    if (sheet_) webkit_user_content_manager_remove_style_sheet(content_.get(), sheet_.get());
}

void FreshFrames::attach(GtkWidget* window, WebKitWebView* view, std::string label,
                         std::function<void()> fresh) {
    window_ = handle::retain(window);
    view_ = view;
    label_ = std::move(label);
    fresh_ = std::move(fresh);
    content_ = handle::retain(webkit_web_view_get_user_content_manager(view));
    sheet_.reset(webkit_user_style_sheet_new(kMarkSheet, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
    webkit_user_content_manager_add_style_sheet(content_.get(), sheet_.get());
    g_signal_connect(window, "map", G_CALLBACK(&FreshFrames::on_map), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(&FreshFrames::on_load_changed), this);
    hidden();
}

void FreshFrames::hidden() {
    if (!view_) return;
    phase_ = Phase::kAwaitingMark;
    // Taken off now, a mark still there cannot end up in a frame drawn before the page heard of
    // the hiding.
    mark(false);
    if (patience_) g_source_remove(patience_);
    patience_ = 0;
}

void FreshFrames::showing() {
    if (phase_ == Phase::kAwaitingMark) mark(true);
}

bool FreshFrames::current() {
    if (phase_ == Phase::kCurrent) return true;
    const bool marked = frame_marked();
    if (phase_ == Phase::kMarkShowing) {
        if (!marked) phase_ = Phase::kCurrent;
        return true;
    }
    if (!marked) return false;
    mark(false);
    phase_ = Phase::kMarkShowing;
    became_current();
    return true;
}

bool FreshFrames::frame_marked() {
    // The view's left column, the whole height of it: the view paints the clip's rectangle of its
    // frame, and with the clip a single pixel some views paint that pixel's mirror image from the
    // bottom (their frame is stored upside down), outside a one-pixel picture.
    const int height = std::max(1, gtk_widget_get_allocated_height(GTK_WIDGET(view_)));
    const handle::CairoSurface column(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, height));
    {
        const handle::CairoContext cr(cairo_create(column.get()));
        gtk_widget_draw(GTK_WIDGET(view_), cr.get());
    }
    cairo_surface_flush(column.get());
    return *reinterpret_cast<const guint32*>(cairo_image_surface_get_data(column.get())) ==
           kMarkPixel;
}

void FreshFrames::mark(bool on) {
    if (on == marked_) return;
    marked_ = on;
    const std::string script = std::string("document.documentElement.toggleAttribute('") +
                               kMarkAttribute + "', " + (on ? "true" : "false") + ")";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        kMarkWorld, nullptr, nullptr, nullptr, nullptr);
}

void FreshFrames::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // A document loaded while the mark was up (a first showing before the page was ready, a page
    // loaded again) gets it too.
    auto* frames = static_cast<FreshFrames*>(self);
    if (event != WEBKIT_LOAD_FINISHED || !frames->marked_) return;
    frames->marked_ = false;
    frames->mark(true);
}

void FreshFrames::on_map(GtkWidget*, gpointer self) {
    auto* frames = static_cast<FreshFrames*>(self);
    if (frames->phase_ != Phase::kAwaitingMark || frames->patience_) return;
    frames->patience_ = g_timeout_add(kPatienceMs, &FreshFrames::on_patience_over, frames);
}

gboolean FreshFrames::on_patience_over(gpointer self) {
    auto* frames = static_cast<FreshFrames*>(self);
    frames->patience_ = 0;
    if (frames->phase_ != Phase::kAwaitingMark) return G_SOURCE_REMOVE;
    gesture::log_line("the page of window " + frames->label_ +
                      " drew no frame of its own in a second since the showing; showing the view "
                      "as it is");
    frames->mark(false);
    frames->phase_ = Phase::kMarkShowing;
    frames->became_current();
    return G_SOURCE_REMOVE;
}

void FreshFrames::became_current() {
    if (patience_) g_source_remove(patience_);
    patience_ = 0;
    if (fresh_) fresh_();
}

}  // namespace gyrolune::platform::linux_host
