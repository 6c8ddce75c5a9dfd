// The X side of the whole-app measurements (tests/perf/run): posts input through XTEST and reports
// when top-level windows are mapped and unmapped, each line stamped with CLOCK_MONOTONIC in
// nanoseconds (the clock Python's time.monotonic_ns reads, so the driver can subtract them).
//
// Commands, one per line on standard input:
//   keys super+shift+d       hold the modifiers, press and release the last key, release the rest
//   stroke 12 6 4            hold Control+Alt, move the pointer 12 times by (6, 4) 8 ms apart,
//                            release 100 ms after the last
//   pointer 900 500          move the pointer to an absolute position
//   focus                    tell which window has the keyboard focus now
//   keys-bright super+shift+d 960 540 1500
//                            as keys, then watch that pixel of the screen until it turns brighter
//                            than it was before the keys (and tell when it first changed at all)
// Lines on standard output:
//   sent 123456789           the moment the last key of a combination went out
//   motion 123456789 966 544 the moment each motion of a stroke went out and where it left the
//                            pointer (all of them once the stroke is over)
//   map 123456789 0x600003 GyroLune      a child of the root was mapped (a window manager's frame
//                                        goes by its client's name)
//   unmap 123456789 0x600003 GyroLune
//   focus 123456789 0x600003 GyroLune    the client in that frame took the keyboard focus
//   changed 123456789 80     when the pixel first differed from before the keys, and its level
//   bright 123456789 231     when the pixel turned bright, and how bright (0 0: not in time)
//   focused 0x600003         the answer to focus (0x0: none, 0x1: the window under the pointer)
//   ready                    once watching; after each command
// It ends when standard input closes.
//
// Events are read and stamped as they arrive, also while a stroke is being drawn; names are asked
// for over a second connection, so that no round trip leaves events unread behind it (a window
// manager holds the server while it manages a window, and a reply can wait for that).
//
//   perf_x_probe
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

// The window's own WM_NAME, else the first one found below it, `depth` levels down.
std::string name_in(Display* d, Window w, int depth) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        std::string out = name;
        XFree(name);
        if (!out.empty()) return out;
    }
    if (depth == 0) return {};
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return {};
    std::string found;
    for (unsigned int i = 0; i < count && found.empty(); ++i)
        found = name_in(d, children[i], depth - 1);
    if (children) XFree(children);
    return found;
}

// The child of the root holding `w` (a window manager's frame, or the window itself); `w` itself
// when it is none, the root or the pointer root.
Window top_level_of(Display* d, Window w) {
    const Window root = DefaultRootWindow(d);
    if (w == 0 || w == PointerRoot || w == root) return w;
    for (Window at = w;;) {
        Window root_return = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, at, &root_return, &parent, &children, &count)) return w;
        if (children) XFree(children);
        if (parent == root || parent == 0) return at;
        at = parent;
    }
}

// Map and unmap lines for the children of the root.
class Watcher {
  public:
    Watcher(Display* events, Display* names) : d_(events), names_display_(names) {
        root_ = DefaultRootWindow(d_);
        XSelectInput(d_, root_, SubstructureNotifyMask);
        XSync(d_, False);
    }

    // Reads and stamps whatever has arrived, without waiting.
    void drain() {
        while (XPending(d_)) {
            Seen s{};
            XNextEvent(d_, &s.event);
            s.at = now_ns();
            seen_.push_back(s);
        }
    }

    // Prints what drain() collected.
    void report() {
        for (const Seen& s : seen_) report(s);
        seen_.clear();
    }

  private:
    struct Seen {
        long long at = 0;
        XEvent event{};
    };

    void report(const Seen& s) {
        const XEvent& ev = s.event;
        if (ev.type == ReparentNotify && ev.xreparent.event == root_ &&
            ev.xreparent.parent != root_) {
            client_of_[ev.xreparent.parent] = ev.xreparent.window;
            frame_of_[ev.xreparent.window] = ev.xreparent.parent;
            XSelectInput(d_, ev.xreparent.window, FocusChangeMask);
        } else if (ev.type == FocusIn && ev.xfocus.detail != NotifyPointer &&
                   ev.xfocus.detail != NotifyInferior) {
            auto frame = frame_of_.find(ev.xfocus.window);
            const Window w = frame == frame_of_.end() ? ev.xfocus.window : frame->second;
            std::printf("focus %lld 0x%lx %s\n", s.at, w, names_[w].c_str());
        } else if (ev.type == MapNotify && ev.xmap.event == root_) {
            auto client = client_of_.find(ev.xmap.window);
            std::string name = client != client_of_.end()
                                   ? name_in(names_display_, client->second, 0)
                                   : name_in(names_display_, ev.xmap.window, 2);
            names_[ev.xmap.window] = name;
            std::printf("map %lld 0x%lx %s\n", s.at, ev.xmap.window, name.c_str());
        } else if (ev.type == UnmapNotify && ev.xunmap.event == root_) {
            std::printf("unmap %lld 0x%lx %s\n", s.at, ev.xunmap.window,
                        names_[ev.xunmap.window].c_str());
        } else if (ev.type == DestroyNotify && ev.xdestroywindow.event == root_) {
            auto client = client_of_.find(ev.xdestroywindow.window);
            if (client != client_of_.end()) frame_of_.erase(client->second);
            client_of_.erase(ev.xdestroywindow.window);
            names_.erase(ev.xdestroywindow.window);
        }
    }

    Display* d_;
    Display* names_display_;
    Window root_ = 0;
    std::vector<Seen> seen_;
    // A window manager maps the frame it made around a client; the client's reparenting into the
    // frame, seen on the root, tells whose frame it is.
    std::map<Window, Window> client_of_, frame_of_;
    std::map<Window, std::string> names_;
};

KeyCode code_for(Display* d, const std::string& key) {
    static const std::map<std::string, std::string> aliases = {
        {"super", "Super_L"},     {"shift", "Shift_L"}, {"ctrl", "Control_L"},
        {"control", "Control_L"}, {"alt", "Alt_L"},     {"escape", "Escape"}};
    auto alias = aliases.find(key);
    const std::string name = alias == aliases.end() ? key : alias->second;
    KeySym sym = XStringToKeysym(name.c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
}

bool send_keys(Display* d, const std::string& combo) {
    std::vector<KeyCode> codes;
    std::stringstream parts(combo);
    for (std::string part; std::getline(parts, part, '+');) {
        KeyCode code = code_for(d, part);
        if (code == 0) {
            std::printf("error unknown key %s\n", part.c_str());
            return false;
        }
        codes.push_back(code);
    }
    if (codes.empty()) return false;
    for (size_t i = 0; i + 1 < codes.size(); ++i) XTestFakeKeyEvent(d, codes[i], True, 0);
    XSync(d, False);
    const long long sent = now_ns();
    XTestFakeKeyEvent(d, codes.back(), True, 0);
    XFlush(d);
    XTestFakeKeyEvent(d, codes.back(), False, 0);
    for (size_t i = codes.size() - 1; i-- > 0;) XTestFakeKeyEvent(d, codes[i], False, 0);
    XSync(d, False);
    std::printf("sent %lld\n", sent);
    return true;
}

// Waits `ns`, reading the events that come meanwhile.
void pause_watching(Display* d, Watcher& watcher, long long ns) {
    const long long until = now_ns() + ns;
    const int xfd = ConnectionNumber(d);
    for (long long left; (left = until - now_ns()) > 0;) {
        watcher.drain();
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(xfd, &fds);
        timeval tv{static_cast<time_t>(left / 1000000000LL),
                   static_cast<suseconds_t>(left % 1000000000LL / 1000)};
        select(xfd + 1, &fds, nullptr, nullptr, &tv);
    }
    watcher.drain();
}

// The brightness (0-255) of one pixel of the screen, read over the names connection.
int brightness_at(Display* names, int x, int y) {
    XImage* image = XGetImage(names, DefaultRootWindow(names), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return -1;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
    return (r * 299 + g * 587 + b * 114) / 1000;
}

// Brighter than what the screen showed there before the keys by a margin: the first frames of
// something light fading in (the bare screen is black without a compositing manager; picom paints
// it grey).
constexpr int kBright = 48;
// Any change beyond noise: the first frame of something fading in, which is the first frame of
// the dial (its parts start transparent and grow).
constexpr int kChanged = 8;

// After the keys, watches one pixel until it turns bright and reports when, or 0 after
// `timeout_ms`. The level before the keys is the reference, so a compositing manager's background
// counts as dark; the caller makes sure no earlier picture of its own lies at that pixel.
void keys_until_bright(Display* d, Display* names, Watcher& watcher, const std::string& combo,
                       int x, int y, int timeout_ms) {
    const int before = std::max(0, brightness_at(names, x, y));
    if (!send_keys(d, combo)) return;
    const long long until = now_ns() + timeout_ms * 1000000LL;
    long long seen = 0, changed = 0;
    int level = -1, changed_level = 0;
    while (now_ns() < until) {
        level = brightness_at(names, x, y);
        if (!changed && (level > before + kChanged || level < before - kChanged)) {
            changed = now_ns();
            changed_level = level;
        }
        if (level > before + kBright) {
            seen = now_ns();
            break;
        }
        pause_watching(d, watcher, 1000000);
    }
    std::printf("changed %lld %d\n", changed, changed_level);
    std::printf("bright %lld %d\n", seen, level);
}

void send_stroke(Display* d, Watcher& watcher, int steps, int dx, int dy) {
    const KeyCode ctrl = code_for(d, "ctrl"), alt = code_for(d, "alt");
    Window root_return = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root_return, &child, &x, &y, &wx, &wy, &mask);
    XTestFakeKeyEvent(d, ctrl, True, 0);
    XTestFakeKeyEvent(d, alt, True, 0);
    XSync(d, False);
    std::vector<long long> sent;
    for (int i = 0; i < steps; ++i) {
        sent.push_back(now_ns());
        XTestFakeRelativeMotionEvent(d, dx, dy, 0);
        XFlush(d);
        pause_watching(d, watcher, 8000000);
    }
    // A hand lets go of the keys a moment after the pointer stops, not within the same 8 ms.
    pause_watching(d, watcher, 100000000);
    XTestFakeKeyEvent(d, alt, False, 0);
    XTestFakeKeyEvent(d, ctrl, False, 0);
    XSync(d, False);
    watcher.report();
    for (int i = 0; i < steps; ++i)
        std::printf("motion %lld %d %d\n", sent[i], x + (i + 1) * dx, y + (i + 1) * dy);
}

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    Display* names = XOpenDisplay(nullptr);
    if (!d || !names) {
        std::fprintf(stderr, "perf_x_probe: no display\n");
        return 1;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "perf_x_probe: the display has no XTEST\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    Watcher watcher(d, names);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("ready\n");

    std::string pending;
    const int xfd = ConnectionNumber(d);
    for (;;) {
        watcher.drain();
        watcher.report();
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(0, &fds);
        FD_SET(xfd, &fds);
        if (select(xfd + 1, &fds, nullptr, nullptr, nullptr) < 0) continue;
        if (!FD_ISSET(0, &fds)) continue;
        char buf[512];
        const ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            std::stringstream line(pending.substr(0, nl));
            pending.erase(0, nl + 1);
            std::string verb;
            line >> verb;
            if (verb == "keys") {
                std::string combo;
                line >> combo;
                send_keys(d, combo);
            } else if (verb == "stroke") {
                int steps = 0, dx = 0, dy = 0;
                line >> steps >> dx >> dy;
                send_stroke(d, watcher, steps, dx, dy);
            } else if (verb == "keys-bright") {
                std::string combo;
                int x = 0, y = 0, timeout_ms = 0;
                line >> combo >> x >> y >> timeout_ms;
                keys_until_bright(d, names, watcher, combo, x, y, timeout_ms);
            } else if (verb == "focus") {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(names, &focus, &revert);
                std::printf("focused 0x%lx\n", top_level_of(names, focus));
            } else if (verb == "pointer") {
                int x = 0, y = 0;
                line >> x >> y;
                XTestFakeMotionEvent(d, -1, x, y, 0);
                XSync(d, False);
            }
            watcher.drain();
            watcher.report();
            std::printf("ready\n");
        }
    }
    XCloseDisplay(names);
    XCloseDisplay(d);
    return 0;
}
