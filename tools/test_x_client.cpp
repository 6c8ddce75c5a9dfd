// A plain X client for the system-service tests: one top-level window with a chosen WM_CLASS and
// optionally a _GTK_APPLICATION_ID, which reports on standard output, one line each:
//   window 0x400001          once created
//   focus in / focus out     keyboard focus changes
//   press 37 Control_L       every key press and release (keycode, level-0 keysym)
//   release 37 Control_L
// It ends when standard input closes.
//
//   test_x_client --class INSTANCE,CLASS [--gtk-id ID] [--title TEXT]
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string instance = "probe", klass = "Probe", gtk_id, title = "probe";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i], value = argv[i + 1];
        if (opt == "--class") {
            auto comma = value.find(',');
            instance = value.substr(0, comma);
            klass = comma == std::string::npos ? value : value.substr(comma + 1);
        } else if (opt == "--gtk-id") {
            gtk_id = value;
        } else if (opt == "--title") {
            title = value;
        }
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "test_x_client: no display\n");
        return 1;
    }
    int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 10, 10, 240, 120, 1,
                                   BlackPixel(d, screen), WhitePixel(d, screen));
    XClassHint hint;
    hint.res_name = instance.data();
    hint.res_class = klass.data();
    XSetClassHint(d, w, &hint);
    XStoreName(d, w, title.c_str());
    long pid = static_cast<long>(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    if (!gtk_id.empty()) {
        XChangeProperty(d, w, XInternAtom(d, "_GTK_APPLICATION_ID", False),
                        XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(gtk_id.data()),
                        static_cast<int>(gtk_id.size()));
    }
    XWMHints wm{};
    wm.flags = InputHint;
    wm.input = True;
    XSetWMHints(d, w, &wm);
    XSelectInput(d, w, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
    XMapWindow(d, w);
    XFlush(d);
    std::printf("window 0x%lx\n", static_cast<unsigned long>(w));
    std::fflush(stdout);

    int xfd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MappingNotify) {
                XRefreshKeyboardMapping(&e.xmapping);
            } else if (e.type == FocusIn || e.type == FocusOut) {
                if (e.xfocus.mode == NotifyNormal || e.xfocus.mode == NotifyWhileGrabbed)
                    std::printf("%s\n", e.type == FocusIn ? "focus in" : "focus out");
            } else if (e.type == KeyPress || e.type == KeyRelease) {
                KeySym sym = XLookupKeysym(&e.xkey, 0);
                const char* name = sym == NoSymbol ? "NoSymbol" : XKeysymToString(sym);
                std::printf("%s %u %s\n", e.type == KeyPress ? "press" : "release", e.xkey.keycode,
                            name ? name : "?");
            }
            std::fflush(stdout);
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(xfd, &fds);
        FD_SET(0, &fds);
        if (select(xfd + 1, &fds, nullptr, nullptr, nullptr) < 0) continue;
        if (FD_ISSET(0, &fds)) {
            char buf[64];
            if (read(0, buf, sizeof buf) <= 0) break;
        }
    }
    XCloseDisplay(d);
    return 0;
}
