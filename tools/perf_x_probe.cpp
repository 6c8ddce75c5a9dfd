// The X side of the whole-app measurements (tests/perf/run): posts input through XTEST and reports
// when top-level windows are mapped and unmapped, each line stamped with CLOCK_MONOTONIC in
// nanoseconds (the clock Python's time.monotonic_ns reads, so the driver can subtract them).
//
// Commands, one per line on standard input:
//   keys super+shift+d       hold the modifiers, press and release the last key, release the rest
//   stroke 12 6 4            hold Control+Alt, move the pointer 12 times by (6, 4), release
//   pointer 900 500          move the pointer to an absolute position
// Lines on standard output:
//   sent 123456789           the moment the last key of a combination went out
//   motion 123456789         the moment the first motion of a stroke went out
//   map 123456789 0x600003 GyroLune      a child of the root was mapped (name found in its subtree)
//   unmap 123456789 0x600003 GyroLune
//   ready                    once watching; after each command
// It ends when standard input closes.
//
//   perf_x_probe
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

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

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The first WM_NAME in the window's subtree (a window manager's frame holds the client inside).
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
    for (unsigned int i = 0; i < count && found.empty(); ++i) found = name_in(d, children[i], depth - 1);
    if (children) XFree(children);
    return found;
}

KeyCode code_for(Display* d, const std::string& key) {
    static const std::map<std::string, std::string> aliases = {
        {"super", "Super_L"}, {"shift", "Shift_L"}, {"ctrl", "Control_L"},
        {"control", "Control_L"}, {"alt", "Alt_L"}, {"escape", "Escape"}};
    auto alias = aliases.find(key);
    const std::string name = alias == aliases.end() ? key : alias->second;
    KeySym sym = XStringToKeysym(name.c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
}

void send_keys(Display* d, const std::string& combo) {
    std::vector<KeyCode> codes;
    std::stringstream parts(combo);
    for (std::string part; std::getline(parts, part, '+');) {
        KeyCode code = code_for(d, part);
        if (code == 0) {
            std::printf("error unknown key %s\n", part.c_str());
            return;
        }
        codes.push_back(code);
    }
    if (codes.empty()) return;
    for (size_t i = 0; i + 1 < codes.size(); ++i) XTestFakeKeyEvent(d, codes[i], True, 0);
    XSync(d, False);
    const long long sent = now_ns();
    XTestFakeKeyEvent(d, codes.back(), True, 0);
    XFlush(d);
    XTestFakeKeyEvent(d, codes.back(), False, 0);
    for (size_t i = codes.size() - 1; i-- > 0;) XTestFakeKeyEvent(d, codes[i], False, 0);
    XSync(d, False);
    std::printf("sent %lld\n", sent);
}

void send_stroke(Display* d, int steps, int dx, int dy) {
    const KeyCode ctrl = code_for(d, "ctrl"), alt = code_for(d, "alt");
    XTestFakeKeyEvent(d, ctrl, True, 0);
    XTestFakeKeyEvent(d, alt, True, 0);
    XSync(d, False);
    for (int i = 0; i < steps; ++i) {
        const long long sent = now_ns();
        XTestFakeRelativeMotionEvent(d, dx, dy, 0);
        XFlush(d);
        if (i == 0) std::printf("motion %lld\n", sent);
        usleep(8000);
    }
    XTestFakeKeyEvent(d, alt, False, 0);
    XTestFakeKeyEvent(d, ctrl, False, 0);
    XSync(d, False);
}

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "perf_x_probe: no display\n");
        return 1;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "perf_x_probe: the display has no XTEST\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("ready\n");

    std::map<Window, std::string> names;
    std::string pending;
    const int xfd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == MapNotify && ev.xmap.event == root) {
                const long long at = now_ns();
                std::string name = name_in(d, ev.xmap.window, 3);
                names[ev.xmap.window] = name;
                std::printf("map %lld 0x%lx %s\n", at, ev.xmap.window, name.c_str());
            } else if (ev.type == UnmapNotify && ev.xunmap.event == root) {
                const long long at = now_ns();
                std::printf("unmap %lld 0x%lx %s\n", at, ev.xunmap.window, names[ev.xunmap.window].c_str());
            }
        }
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
                send_stroke(d, steps, dx, dy);
            } else if (verb == "pointer") {
                int x = 0, y = 0;
                line >> x >> y;
                XTestFakeMotionEvent(d, -1, x, y, 0);
                XSync(d, False);
            }
            std::printf("ready\n");
        }
    }
    XCloseDisplay(d);
    return 0;
}
