#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/window/overlay_painter.h"

#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

namespace gyrolune::platform::linux_host {

namespace {

// A picture never answered for this long (the window went away in the server, say) no longer
// holds the next one back.
constexpr guint kPatienceMs = 500;

}  // namespace

// An image in shared memory that the server reads too. Its parts go in the reverse order of their
// making: the surface, the server's attachment (the server handles requests in order, so a picture
// still being put is done before the detach), the mapping, the image. The XImage points to
// `segment`, so an Image stays where it was made.
struct OverlayPainter::Image {
    XShmSegmentInfo segment{};
    handle::XImageShell ximage;
    handle::ShmMapping pixels;
    handle::XShmAttachment attachment;
    handle::CairoSurface surface;
    int width = 0, height = 0;
};

OverlayPainter::OverlayPainter() = default;

OverlayPainter::~OverlayPainter() {
    if (!window_) return;
    if (patience_) g_source_remove(patience_);
    g_signal_handlers_disconnect_by_data(window_, this);
    gdk_window_remove_filter(nullptr, &OverlayPainter::on_event, this);
}

bool OverlayPainter::attach(GtkWidget* window) {
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (window_ || !is_x11(gdk)) return false;
    Display* dpy = GDK_WINDOW_XDISPLAY(gdk);
    GdkVisual* visual = gtk_widget_get_visual(window);
    guint32 red = 0, green = 0, blue = 0;
    gdk_visual_get_red_pixel_details(visual, &red, nullptr, nullptr);
    gdk_visual_get_green_pixel_details(visual, &green, nullptr, nullptr);
    gdk_visual_get_blue_pixel_details(visual, &blue, nullptr, nullptr);
    const int depth = gdk_visual_get_depth(visual);
    // Cairo's ARGB32 and RGB24 hold these channels in the client's byte order, which is how the
    // server takes an image the client puts.
    if ((depth != 32 && depth != 24) || red != 0xff0000 || green != 0xff00 || blue != 0xff)
        return false;
    display_ = dpy;
    xid_ = GDK_WINDOW_XID(gdk);
    visual_ = gdk_x11_visual_get_xvisual(visual);
    depth_ = depth;
    gc_ = handle::XGraphicsContext(dpy, XCreateGC(dpy, xid_, 0, nullptr));
    completion_type_ = XShmGetEventBase(dpy) + ShmCompletion;
    window_ = window;
    // The window is painted straight from the image; GTK's own buffer would only be copied over.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_set_double_buffered(window, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    // Before every other handler: our own pass runs all of them into the image.
    g_signal_connect(window, "draw", G_CALLBACK(&OverlayPainter::on_draw), this);
    gdk_window_add_filter(nullptr, &OverlayPainter::on_event, this);
    // The image for the window fitted to the primary monitor, made now rather than in the first
    // frame of the first dial: making it waits for the server.
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(gdk_window_get_display(gdk))) {
        GdkRectangle area{};
        gdk_monitor_get_geometry(primary, &area);
        const int scale = std::max(1, gdk_monitor_get_scale_factor(primary));
        frame_ = make_image(area.width * scale, area.height * scale, depth_, visual_);
    }
    return true;
}

std::unique_ptr<OverlayPainter::Image> OverlayPainter::make_image(int width, int height, int depth,
                                                                  void* visual) {
    Display* dpy = display_;
    auto image = std::make_unique<Image>();
    image->width = width;
    image->height = height;
    image->ximage.reset(XShmCreateImage(dpy, static_cast<Visual*>(visual), depth, ZPixmap, nullptr,
                                        &image->segment, width, height));
    if (!image->ximage) return nullptr;
    const size_t bytes = static_cast<size_t>(image->ximage->bytes_per_line) * height;
    image->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (image->segment.shmid < 0) return nullptr;
    void* at = shmat(image->segment.shmid, nullptr, 0);
    if (at != reinterpret_cast<void*>(-1)) image->pixels.reset(static_cast<char*>(at));
    if (image->pixels) {
        image->segment.shmaddr = image->pixels.get();
        image->ximage->data = image->pixels.get();
        image->segment.readOnly = 0;
        GdkDisplay* gdk_display = gtk_widget_get_display(window_);
        gdk_x11_display_error_trap_push(gdk_display);
        XShmAttach(dpy, &image->segment);
        XSync(dpy, 0);
        if (gdk_x11_display_error_trap_pop(gdk_display) == 0)
            image->attachment = handle::XShmAttachment(dpy, image->segment.shmseg);
    }
    // Marked for removal at once, the segment goes when both sides have let go of it, also if
    // this process dies.
    shmctl(image->segment.shmid, IPC_RMID, nullptr);
    if (!image->attachment) return nullptr;
    image->surface.reset(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image->pixels.get()),
                                            depth == 32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                            width, height, image->ximage->bytes_per_line));
    return image;
}

bool OverlayPainter::capture_beneath() {
    beneath_shown_ = false;
    if (!window_) return false;
    Display* dpy = display_;
    const int number = gdk_x11_screen_get_screen_number(gtk_widget_get_screen(window_));
    const int width = DisplayWidth(dpy, number), height = DisplayHeight(dpy, number);
    if (beneath_ && (beneath_->width != width || beneath_->height != height)) beneath_.reset();
    if (!beneath_)
        beneath_ = make_image(width, height, DefaultDepth(dpy, number), DefaultVisual(dpy, number));
    if (!beneath_ || beneath_->ximage->bits_per_pixel != 32) {
        beneath_.reset();
        return false;
    }
    GdkDisplay* gdk_display = gtk_widget_get_display(window_);
    gdk_x11_display_error_trap_push(gdk_display);
    const int got =
        XShmGetImage(dpy, RootWindow(dpy, number), beneath_->ximage.get(), 0, 0, AllPlanes);
    if (gdk_x11_display_error_trap_pop(gdk_display) != 0 || !got) return false;
    cairo_surface_mark_dirty(beneath_->surface.get());
    // The window paints in logical pixels, the screen is in device pixels.
    const int scale = std::max(1, gtk_widget_get_scale_factor(window_));
    cairo_surface_set_device_scale(beneath_->surface.get(), scale, scale);
    beneath_shown_ = true;
    return true;
}

gboolean OverlayPainter::on_draw(GtkWidget*, cairo_t*, gpointer self) {
    auto* painter = static_cast<OverlayPainter*>(self);
    // Our own pass: the other handlers draw into the image.
    if (painter->painting_) return FALSE;
    if (painter->in_flight_)
        painter->wanted_ = true;
    else
        painter->paint();
    return TRUE;
}

void OverlayPainter::show_beneath_only() {
    if (window_ && gtk_widget_get_mapped(window_)) paint(false);
}

void OverlayPainter::paint(bool page) {
    const int scale = std::max(1, gtk_widget_get_scale_factor(window_));
    const int width = gtk_widget_get_allocated_width(window_) * scale;
    const int height = gtk_widget_get_allocated_height(window_) * scale;
    if (width <= 0 || height <= 0) return;
    if (frame_ && (frame_->width != width || frame_->height != height)) frame_.reset();
    if (!frame_) frame_ = make_image(width, height, depth_, visual_);
    if (!frame_) return;
    cairo_surface_set_device_scale(frame_->surface.get(), scale, scale);
    handle::CairoContext context(cairo_create(frame_->surface.get()));
    cairo_t* cr = context.get();
    paint_beneath(cr);
    // Until the page's frame is current the image holds only what lies beneath it.
    if (page && (!frames_ || frames_->current())) {
        painting_ = true;
        gtk_widget_draw(window_, cr);
        painting_ = false;
        if (frames_ && frames_->mark_showing()) cover_mark(cr);
    }
    context.reset();
    cairo_surface_flush(frame_->surface.get());
    Display* dpy = display_;
    XShmPutImage(dpy, xid_, gc_.get(), frame_->ximage.get(), 0, 0, 0, 0, width, height, 1);
    XFlush(dpy);
    in_flight_ = true;
    wanted_ = false;
    if (patience_) g_source_remove(patience_);
    patience_ = g_timeout_add(kPatienceMs, &OverlayPainter::on_patience_over, this);
}

void OverlayPainter::paint_beneath(cairo_t* cr) {
    cairo_save(cr);
    if (beneath_shown_) {
        // The part of the screen the window covers, at its place as GDK last heard it (asking
        // the server would wait for everything queued there).
        int x = 0, y = 0;
        gdk_window_get_position(gtk_widget_get_window(window_), &x, &y);
        cairo_set_source_surface(cr, beneath_->surface.get(), -x, -y);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    } else {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    }
    cairo_paint(cr);
    cairo_restore(cr);
}

void OverlayPainter::cover_mark(cairo_t* cr) {
    // The page's top-left pixel, which may hold the mark of a current frame: what lies beneath.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_clip(cr);
    paint_beneath(cr);
    cairo_restore(cr);
}

void OverlayPainter::answered() {
    in_flight_ = false;
    if (patience_) g_source_remove(patience_);
    patience_ = 0;
    if (wanted_) {
        wanted_ = false;
        gtk_widget_queue_draw(window_);
    }
}

gboolean OverlayPainter::on_patience_over(gpointer self) {
    auto* painter = static_cast<OverlayPainter*>(self);
    painter->patience_ = 0;
    painter->answered();
    return G_SOURCE_REMOVE;
}

GdkFilterReturn OverlayPainter::on_event(GdkXEvent* native, GdkEvent*, gpointer self) {
    auto* painter = static_cast<OverlayPainter*>(self);
    const auto* event = static_cast<XEvent*>(native);
    if (event->type != painter->completion_type_) return GDK_FILTER_CONTINUE;
    const auto* done = reinterpret_cast<const XShmCompletionEvent*>(event);
    if (done->drawable != painter->xid_) return GDK_FILTER_CONTINUE;
    painter->answered();
    return GDK_FILTER_REMOVE;
}

}  // namespace gyrolune::platform::linux_host
