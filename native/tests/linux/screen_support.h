// What the tests on a real display read of the screen and put on it beneath the windows under test.
#pragma once

#include "platform/linux/base/x11.h"

namespace gyrolune::testing {

inline Display* gdk_default_xdisplay() {
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// The screen's pixel at (x, y) as 0xRRGGBB, ~0 when it cannot be read.
inline unsigned long screen_pixel(int x, int y) {
    Display* d = gdk_default_xdisplay();
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

// An opaque, unmanaged X window of one colour: the "desktop" under an overlay.
class Backdrop {
  public:
    Backdrop(int x, int y, int size, unsigned long colour) {
        Display* d = gdk_default_xdisplay();
        XSetWindowAttributes a{};
        a.override_redirect = 1;
        a.background_pixel = colour;
        window_ = XCreateWindow(d, DefaultRootWindow(d), x, y, size, size, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(d, window_);
        XSync(d, 0);
    }
    ~Backdrop() {
        XDestroyWindow(gdk_default_xdisplay(), window_);
        XSync(gdk_default_xdisplay(), 0);
    }
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

  private:
    Window window_ = 0;
};

}  // namespace gyrolune::testing
