#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/base/handles.h"

#include <sys/shm.h>

namespace gyrolune::platform::handle {
namespace {

// Runs `release` inside GDK's error trap when `display` is GDK's connection. Other connections
// keep their own error handling (see event_source_x11_errors.h).
template <class F>
void on_connection(Display* display, F release) {
    GdkDisplay* gdk = gdk_x11_lookup_xdisplay(display);
    if (gdk) gdk_x11_display_error_trap_push(gdk);
    release();
    if (gdk) gdk_x11_display_error_trap_pop_ignored(gdk);
}

}  // namespace

void close_display(Display* display) {
    XCloseDisplay(display);
}

void free_x_data(void* data) {
    XFree(data);
}

void destroy_image_shell(_XImage* image) {
    image->data = nullptr;
    XDestroyImage(image);
}

void unmap_shm(char* address) {
    shmdt(address);
}

void free_pixmap(Display* display, unsigned long pixmap) {
    on_connection(display, [&] { XFreePixmap(display, pixmap); });
}

void free_gc(Display* display, _XGC* gc) {
    on_connection(display, [&] { XFreeGC(display, gc); });
}

void detach_shm(Display* display, unsigned long segment) {
    // The request names the segment by its XID alone.
    XShmSegmentInfo info{};
    info.shmseg = segment;
    on_connection(display, [&] { XShmDetach(display, &info); });
}

}  // namespace gyrolune::platform::handle
