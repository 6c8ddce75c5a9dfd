#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/input/x11_global_shortcut.h"

#include <algorithm>
#include <string_view>

#include "platform/linux/display/session_kind.h"
#include "platform/linux/x11/xkb_key_names.h"

namespace gyrolune::platform::linux_host {

namespace {

using ModifierMap = handle::Unique<XModifierKeymap, XFreeModifiermap>;

// ---- errors of one connection, caught while a grab is synced

struct ErrorTrap {
    Display* display = nullptr;
    int error_code = 0;
    XErrorHandler previous = nullptr;
};
ErrorTrap* active_trap = nullptr;

int trap_handler(Display* display, XErrorEvent* error) {
    if (active_trap && display == active_trap->display) {
        if (active_trap->error_code == 0) active_trap->error_code = error->error_code;
        return 0;
    }
    return active_trap && active_trap->previous ? active_trap->previous(display, error) : 0;
}

class ScopedTrap {
  public:
    explicit ScopedTrap(Display* display) {
        trap_.display = display;
        XSync(display, False);
        trap_.previous = XSetErrorHandler(trap_handler);
        active_trap = &trap_;
    }
    ~ScopedTrap() {
        XSync(trap_.display, False);
        XSetErrorHandler(trap_.previous);
        active_trap = nullptr;
    }
    // The first error since the last call, after a round trip.
    int sync() {
        XSync(trap_.display, False);
        int e = trap_.error_code;
        trap_.error_code = 0;
        return e;
    }

  private:
    ErrorTrap trap_;
};

// ---- the GLib source that reads the connection on the main loop

struct XSource {
    GSource base;
    GPollFD fd;
    X11GlobalShortcut* owner;
    Display* display;
};

gboolean source_prepare(GSource* s, gint* timeout) {
    *timeout = -1;
    return XPending(reinterpret_cast<XSource*>(s)->display) > 0;
}

gboolean source_check(GSource* s) {
    auto* x = reinterpret_cast<XSource*>(s);
    if (x->fd.revents & (G_IO_IN | G_IO_HUP | G_IO_ERR)) return XPending(x->display) > 0;
    return XQLength(x->display) > 0;
}

gboolean source_dispatch(GSource* s, GSourceFunc, gpointer) {
    reinterpret_cast<XSource*>(s)->owner->dispatch_pending();
    return G_SOURCE_CONTINUE;
}

GSourceFuncs source_funcs = {source_prepare, source_check, source_dispatch,
                             nullptr,        nullptr,      nullptr};

}  // namespace

std::string describe_accelerator(const Accelerator& a) {
    std::string out;
    if (a.control) out += "Ctrl+";
    if (a.alt) out += "Alt+";
    if (a.shift) out += "Shift+";
    if (a.super) out += "Super+";
    std::string_view key = a.code;
    for (std::string_view prefix : {"Key", "Digit"}) {
        if (key.size() > prefix.size() && key.substr(0, prefix.size()) == prefix) {
            key.remove_prefix(prefix.size());
            break;
        }
    }
    return out + std::string(key);
}

Result<std::unique_ptr<X11GlobalShortcut>> X11GlobalShortcut::open(const char* display_name) {
    int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
    handle::XDisplay display(
        XkbOpenDisplay(const_cast<char*>(display_name), nullptr, nullptr, &major, &minor, &reason));
    if (!display) {
        const char* name = display_name ? display_name : g_getenv("DISPLAY");
        return fail(std::string("打不开 X 显示 ") +
                    (name && *name ? name : "（没有设置 DISPLAY）") + "，全局快捷键用不了");
    }
    return std::unique_ptr<X11GlobalShortcut>(new X11GlobalShortcut(std::move(display)));
}

X11GlobalShortcut::X11GlobalShortcut(handle::XDisplay display)
    : connection_(std::move(display)),
      display_(connection_.get()),
      root_(DefaultRootWindow(display_)) {
    int supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
    detectable_repeat_ = supported;
    auto* s = reinterpret_cast<XSource*>(g_source_new(&source_funcs, sizeof(XSource)));
    s->owner = this;
    s->display = display_;
    s->fd.fd = ConnectionNumber(display_);
    s->fd.events = G_IO_IN | G_IO_HUP | G_IO_ERR;
    g_source_add_poll(&s->base, &s->fd);
    g_source_set_priority(&s->base, G_PRIORITY_DEFAULT);
    source_.reset(&s->base);
    g_source_attach(source_.get(), nullptr);
}

X11GlobalShortcut::~X11GlobalShortcut() {
    source_.reset();
    ScopedTrap trap(display_);
    for (const Grab& g : grabs_) ungrab(g.keycode, g.modifiers, g.variants);
}

void X11GlobalShortcut::set_handler(ShortcutHandler handler) {
    handler_ = std::move(handler);
}

X11GlobalShortcut::Masks X11GlobalShortcut::read_masks() const {
    Masks m;
    const ModifierMap map(XGetModifierMapping(display_));
    if (!map) return m;
    // Mod1 ... Mod5 are the modifier map's rows 3 to 7.
    for (int row = Mod1MapIndex; row <= Mod5MapIndex; ++row) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            KeyCode kc = map->modifiermap[row * map->max_keypermod + k];
            if (kc == 0) continue;
            KeySym sym = XkbKeycodeToKeysym(display_, kc, 0, 0);
            unsigned bit = 1u << row;
            if ((sym == XK_Super_L || sym == XK_Super_R) && !m.super) m.super = bit;
            if ((sym == XK_Alt_L || sym == XK_Alt_R) && !m.alt) m.alt = bit;
            if (sym == XK_Num_Lock && !m.num_lock) m.num_lock = bit;
        }
    }
    return m;
}

unsigned X11GlobalShortcut::relevant_mask() const {
    return ShiftMask | ControlMask | masks_.alt | masks_.super;
}

ShortcutRoute X11GlobalShortcut::route() {
    // The grab's own route, whatever a portal answers: the portal's service answers for itself.
    SessionOffer session = current_session();
    session.global_shortcuts = PortalOffer::absent;
    return summon_route(session);
}

bool X11GlobalShortcut::is_registered(const Accelerator& a) {
    return std::any_of(grabs_.begin(), grabs_.end(),
                       [&](const Grab& g) { return g.accelerator == a; });
}

void X11GlobalShortcut::ungrab(unsigned char keycode, unsigned modifiers,
                               const std::vector<unsigned>& variants) {
    for (unsigned v : variants) XUngrabKey(display_, keycode, modifiers | v, root_);
}

Status X11GlobalShortcut::register_shortcut(const Accelerator& a) {
    if (is_registered(a)) return ok_status();
    const std::string text = describe_accelerator(a);
    if (!a.control && !a.alt && !a.shift && !a.super) return fail(text + " 没有修饰键");
    auto name = xkb_key_name(a.code);
    if (!name) return fail("不认识的按键：" + a.code);
    auto keycode = keycode_for_key_name(display_, *name);
    if (!keycode) return fail("键盘上没有 " + text + " 要用的键（<" + *name + ">）");

    const Masks masks = read_masks();
    if (a.super && !masks.super) return fail("这个键盘布局里没有 Super 修饰键，注册不了 " + text);
    if (a.alt && !masks.alt) return fail("这个键盘布局里没有 Alt 修饰键，注册不了 " + text);
    unsigned modifiers = (a.shift ? ShiftMask : 0) | (a.control ? ControlMask : 0) |
                         (a.alt ? masks.alt : 0) | (a.super ? masks.super : 0);

    std::vector<unsigned> variants = {0, LockMask};
    if (masks.num_lock) {
        variants.push_back(masks.num_lock);
        variants.push_back(masks.num_lock | LockMask);
    }

    std::vector<unsigned> taken;
    int failure = 0;
    {
        ScopedTrap trap(display_);
        for (unsigned v : variants) {
            XGrabKey(display_, *keycode, modifiers | v, root_, False, GrabModeAsync, GrabModeAsync);
            int error = trap.sync();
            if (error) {
                failure = error;
                break;
            }
            taken.push_back(v);
        }
        if (failure) {
            ungrab(*keycode, modifiers, taken);
            trap.sync();
        }
    }
    // Only the combination: the callers say that another program holds it.
    if (failure == BadAccess) return fail(text);
    if (failure) {
        char message[128] = {};
        XGetErrorText(display_, failure, message, sizeof message - 1);
        return fail("X 服务器不让注册 " + text + "（" + message + "）");
    }
    masks_ = masks;
    grabs_.push_back(Grab{a, *keycode, modifiers, variants});
    return ok_status();
}

Status X11GlobalShortcut::unregister_shortcut(const Accelerator& a) {
    auto it = std::find_if(grabs_.begin(), grabs_.end(),
                           [&](const Grab& g) { return g.accelerator == a; });
    if (it == grabs_.end()) return fail(describe_accelerator(a) + " 没有注册过");
    {
        ScopedTrap trap(display_);
        ungrab(it->keycode, it->modifiers, it->variants);
    }
    grabs_.erase(it);
    return ok_status();
}

void X11GlobalShortcut::dispatch_pending() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
    }
}

void X11GlobalShortcut::handle(XEvent& event) {
    if (event.type != KeyPress && event.type != KeyRelease) return;
    const XKeyEvent& key = event.xkey;
    const unsigned state = key.state & relevant_mask();
    Accelerator accelerator;
    KeyState what;
    if (event.type == KeyPress) {
        auto it = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& g) {
            return g.keycode == key.keycode && g.modifiers == state;
        });
        if (it == grabs_.end() || it->held) return;  // a repeat of a held key
        it->held = true;
        accelerator = it->accelerator;
        what = KeyState::pressed;
    } else {
        // Without detectable auto-repeat a held key sends release and press with one time stamp.
        if (!detectable_repeat_ && XPending(display_) > 0) {
            XEvent next;
            XPeekEvent(display_, &next);
            if (next.type == KeyPress && next.xkey.keycode == key.keycode &&
                next.xkey.time == key.time) {
                XNextEvent(display_, &next);
                return;
            }
        }
        // The modifiers may already be up: the key alone identifies the held combination.
        auto it = std::find_if(grabs_.begin(), grabs_.end(),
                               [&](const Grab& g) { return g.keycode == key.keycode && g.held; });
        if (it == grabs_.end()) return;
        it->held = false;
        accelerator = it->accelerator;
        what = KeyState::released;
    }
    // The handler may register or unregister shortcuts: nothing of grabs_ is used after it.
    if (handler_) {
        ShortcutHandler handler = handler_;
        handler(accelerator, what, static_cast<unsigned long>(key.time));
    }
}

}  // namespace gyrolune::platform::linux_host
