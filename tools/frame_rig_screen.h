// The X side of the frame rig (tools/frame_rig.cpp): boxes of the root window read as RGB pictures,
// their comparison, PPM files, key codes by name, and windows found by their title.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace frame_rig {

struct Box {
    int width = 0, height = 0, x = 0, y = 0;
};

// RGB, three bytes a pixel, row after row.
using Picture = std::vector<unsigned char>;

inline double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

// Reads boxes of the root window, through shared memory when the server offers it.
class Reader {
  public:
    explicit Reader(Display* d) : d_(d), shm_(XShmQueryExtension(d)) {}
    ~Reader() { drop(); }

    bool read(const Box& box, Picture& out) {
        XImage* image = nullptr;
        if (shm_ && ensure(box)) {
            if (XShmGetImage(d_, DefaultRootWindow(d_), shm_image_, box.x, box.y, AllPlanes))
                image = shm_image_;
        }
        XImage* own = nullptr;
        if (!image) {
            own = XGetImage(d_, DefaultRootWindow(d_), box.x, box.y, box.width, box.height,
                            AllPlanes, ZPixmap);
            image = own;
        }
        if (!image) return false;
        out.resize(static_cast<size_t>(box.width) * box.height * 3);
        size_t at = 0;
        for (int row = 0; row < box.height; ++row)
            for (int col = 0; col < box.width; ++col) {
                const unsigned long p = XGetPixel(image, col, row);
                out[at++] = (p >> 16) & 0xff;
                out[at++] = (p >> 8) & 0xff;
                out[at++] = p & 0xff;
            }
        if (own) XDestroyImage(own);
        return true;
    }

  private:
    bool ensure(const Box& box) {
        if (shm_image_ && shm_image_->width == box.width && shm_image_->height == box.height)
            return true;
        drop();
        const int screen = DefaultScreen(d_);
        shm_image_ = XShmCreateImage(d_, DefaultVisual(d_, screen), DefaultDepth(d_, screen),
                                     ZPixmap, nullptr, &segment_, box.width, box.height);
        if (!shm_image_) return shm_ = false;
        segment_.shmid =
            shmget(IPC_PRIVATE, shm_image_->bytes_per_line * box.height, IPC_CREAT | 0600);
        segment_.shmaddr = shm_image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        const bool attached = XShmAttach(d_, &segment_);
        XSync(d_, False);
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (!attached) drop();
        return shm_ = attached;
    }

    void drop() {
        if (!shm_image_) return;
        XShmDetach(d_, &segment_);
        shmdt(segment_.shmaddr);
        shm_image_->data = nullptr;
        XDestroyImage(shm_image_);
        shm_image_ = nullptr;
    }

    Display* d_;
    bool shm_;
    XImage* shm_image_ = nullptr;
    XShmSegmentInfo segment_{};
};

inline bool near(const unsigned char* a, const unsigned char* b, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance) return false;
    return true;
}

// The number of pixels of `a` that differ from `b` (pictures of one size).
inline long differing(const Picture& a, const Picture& b, int tolerance) {
    long n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        n += !near(&a[i], &b[i], tolerance);
    return n;
}

inline bool write_ppm(const std::string& path, const Box& box, const Picture& picture) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", box.width, box.height);
    std::fwrite(picture.data(), 1, picture.size(), f);
    return std::fclose(f) == 0;
}

inline KeyCode code_for(Display* d, const std::string& key) {
    static const std::map<std::string, std::string> aliases = {
        {"super", "Super_L"}, {"shift", "Shift_L"}, {"ctrl", "Control_L"},
        {"alt", "Alt_L"},     {"escape", "Escape"}, {"enter", "Return"},
        {"space", "space"},   {"comma", "comma"},   {"tab", "Tab"}};
    auto alias = aliases.find(key);
    const KeySym sym = XStringToKeysym((alias == aliases.end() ? key : alias->second).c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
}

// A window's title: _NET_WM_NAME, else WM_NAME, as UTF-8.
inline std::string title_of(Display* d, Window w) {
    static const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == utf8) out.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (!out.empty()) return out;
    XTextProperty text{};
    if (!XGetWMName(d, w, &text)) return out;
    char** list = nullptr;
    int n = 0;
    if (Xutf8TextPropertyToTextList(d, &text, &list, &n) == Success && n > 0 && list) out = list[0];
    if (list) XFreeStringList(list);
    if (text.value) XFree(text.value);
    return out;
}

// The window of that title among the children of `parent`, `depth` levels down, viewable; 0
// when there is none.
inline Window viewable_named(Display* d, Window parent, const std::string& title, int depth) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        if (title_of(d, children[i]) == title) found = children[i];
        if (!found && depth > 0) found = viewable_named(d, children[i], title, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace frame_rig
