// The overlay on a real X server with a window manager: the summon shortcut maps the dial on the
// monitor under the pointer with the keyboard focus, a second press takes it down and the focus
// goes back to the window that had it; a settings window the dial covered comes back instead.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/handle.h"
#include "app/state.h"
#include "linux_test_support.h"
#include "platform/linux/app/linux_application.h"
#include "platform/session.h"
#include "platform/system.h"
#include "surfaces/surfaces.h"

namespace gyrolune::testing {
namespace {

using platform::linux_host::LinuxApplication;

// The test's own X connection: a window that holds the focus before the dial, virtual monitors,
// the pointer and the keyboard through XTest.
class Desk {
  public:
    Desk() : d_(XOpenDisplay(nullptr)) {}
    ~Desk() {
        if (!d_) return;
        for (Atom a : monitors_) XRRDeleteMonitor(d_, DefaultRootWindow(d_), a);
        if (probe_) XDestroyWindow(d_, probe_);
        XSync(d_, False);
        XCloseDisplay(d_);
    }
    bool ok() const { return d_ != nullptr; }

    void add_monitor(const char* name, int x, int width, bool primary) {
        XRRMonitorInfo* m = XRRAllocateMonitor(d_, 0);
        m->name = XInternAtom(d_, name, False);
        m->primary = primary;
        m->automatic = False;
        m->x = x;
        m->y = 0;
        m->width = width;
        m->height = 1080;
        m->mwidth = width / 4;
        m->mheight = 270;
        XRRSetMonitor(d_, DefaultRootWindow(d_), m);
        XRRFreeMonitors(m);
        monitors_.push_back(XInternAtom(d_, name, False));
        XSync(d_, False);
    }

    // A plain top-level window of an application named by its WM_CLASS.
    Window open_probe() {
        probe_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 100, 100, 300, 200, 0, 0, 0xffffff);
        XClassHint hint{const_cast<char*>("gyrolune-probe"), const_cast<char*>("GyroluneProbe")};
        XSetClassHint(d_, probe_, &hint);
        XStoreName(d_, probe_, "probe");
        XMapWindow(d_, probe_);
        XSync(d_, False);
        return probe_;
    }

    Window active() {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window w = 0;
        if (XGetWindowProperty(d_, DefaultRootWindow(d_),
                               XInternAtom(d_, "_NET_ACTIVE_WINDOW", False), 0, 1, False, XA_WINDOW,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            if (count == 1) w = *reinterpret_cast<Window*>(data);
            XFree(data);
        }
        return w;
    }

    // Asks the window manager to activate `w`, as a pager would.
    void activate(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d_, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;
        XSendEvent(d_, DefaultRootWindow(d_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(d_, False);
    }

    void pointer_to(int x, int y) {
        XTestFakeMotionEvent(d_, -1, x, y, 0);
        XSync(d_, False);
    }

    // Super+Shift+D, pressed and let go.
    void summon_shortcut() {
        const KeyCode super = XKeysymToKeycode(d_, XK_Super_L),
                      shift = XKeysymToKeycode(d_, XK_Shift_L), key = XKeysymToKeycode(d_, XK_d);
        for (KeyCode k : {super, shift, key}) XTestFakeKeyEvent(d_, k, True, 0);
        for (KeyCode k : {key, shift, super}) XTestFakeKeyEvent(d_, k, False, 0);
        XSync(d_, False);
    }

    // The window's top-left corner on the root window and its size.
    bool geometry(Window w, int& x, int& y, unsigned& width, unsigned& height) {
        Window root, child;
        int wx, wy;
        unsigned border, depth;
        if (!XGetGeometry(d_, w, &root, &wx, &wy, &width, &height, &border, &depth)) return false;
        return XTranslateCoordinates(d_, w, root, 0, 0, &x, &y, &child);
    }

    bool mapped(Window w) {
        XWindowAttributes a;
        return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable;
    }

  private:
    Display* d_;
    std::vector<Atom> monitors_;
    Window probe_ = 0;
};

Window xid_of(LinuxApplication& app, std::string_view label) {
    auto* w = app.linux_host().find(label);
    return gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(w->gtk_window())));
}

struct Rig {
    LinuxApplication& app;
    app::AppState& state;
    Desk& desk;
    Window probe;
    Window main, settings;
};

void expect_dial_on(Rig& r, int x, int width) {
    SCOPED_TRACE("the dial on the monitor at x " + std::to_string(x));
    ASSERT_TRUE(spin_until([&] { return r.desk.mapped(r.main) && r.desk.active() == r.main; }))
        << "the dial is mapped and has the keyboard focus";
    EXPECT_EQ(r.state.overlay_state.get(), app::kOverlayDial);
    int wx = 0, wy = 0;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(spin_until([&] {
        return r.desk.geometry(r.main, wx, wy, w, h) && wx == x && wy == 0 && int(w) == width &&
               h == 1080u;
    })) << "at "
        << wx << "," << wy << " size " << w << "x" << h;
}

void scenario(Rig& r) {
    r.desk.add_monitor("GL-LEFT", 0, 960, true);
    r.desk.add_monitor("GL-RIGHT", 960, 960, false);
    r.desk.activate(r.probe);
    ASSERT_TRUE(spin_until([&] { return r.desk.active() == r.probe; }))
        << "the probe window has the focus";

    // On the right monitor.
    r.desk.pointer_to(1500, 300);
    r.desk.summon_shortcut();
    expect_dial_on(r, 960, 960);
    EXPECT_EQ(r.state.dial_context.get(), "gyroluneprobe.desktop");

    r.desk.summon_shortcut();
    ASSERT_TRUE(spin_until([&] { return !r.desk.mapped(r.main); }))
        << "a second press dismisses the dial";
    ASSERT_TRUE(spin_until([&] { return r.desk.active() == r.probe; }))
        << "the focus is back on the probe";
    EXPECT_EQ(r.state.overlay_state.get(), app::kOverlayNothing);

    // On the left monitor.
    r.desk.pointer_to(400, 700);
    r.desk.summon_shortcut();
    {
        SCOPED_TRACE("left monitor");
        expect_dial_on(r, 0, 960);
    }
    r.desk.summon_shortcut();
    ASSERT_TRUE(spin_until([&] { return !r.desk.mapped(r.main); }));
}

TEST(OverlayOnX11, TheSummonShortcutShowsTheDialWhereThePointerIsAndGivesTheFocusBack) {
    GYROLUNE_REQUIRE_DISPLAY();
    Desk desk;
    ASSERT_TRUE(desk.ok());
    std::vector<platform::PageAsset> assets = real_and_test_assets();
    platform::Manifest manifest = test_manifest(assets, "bridge.html");
    manifest.bundle_id = "org.gyrolune.OverlayTest";
    auto built = LinuxApplication::build(manifest, {.single_instance = false});
    ASSERT_TRUE(built.ok()) << built.error();
    LinuxApplication& app = *built.value();
    app::AppState state;
    app::AppHandle handle{app, manifest, state};

    std::unique_ptr<platform::System> system;
    std::unique_ptr<platform::Session> session;
    app::Services services;
    const platform::Accelerator summon{.shift = true, .super = true, .code = "KeyD"};
    app.shortcut().set_handler(
        [&](const platform::Accelerator&, platform::KeyState s, unsigned long time) {
            if (s == platform::KeyState::pressed) surfaces::toggle_overlay(handle, services, time);
        });

    app.run([&] {
        system = platform::build_system();
        session = platform::build_session(system->tools(), [] { return fail("没有图片文件夹"); });
        services.system = system.get();
        services.session = session.get();
        for (std::string_view w : surfaces::kWindowOrder)
            surfaces::hide_window(handle, services, w);
        [&] {
            ASSERT_TRUE(app.shortcut().register_shortcut(summon).ok());
            Rig rig{
                app, state, desk, desk.open_probe(), xid_of(app, "main"), xid_of(app, "settings")};
            scenario(rig);
            if (::testing::Test::HasFatalFailure()) return;

            // The settings window open, then the dial over it: dismissing brings settings back.
            ASSERT_TRUE(surfaces::show_named_surface(handle, services, "settings").ok());
            ASSERT_TRUE(spin_until([&] { return desk.mapped(rig.settings); }));
            desk.summon_shortcut();
            SCOPED_TRACE("over the settings window");
            expect_dial_on(rig, 0, 960);
            EXPECT_FALSE(desk.mapped(rig.settings));
            desk.summon_shortcut();
            ASSERT_TRUE(spin_until([&] {
                return desk.mapped(rig.settings) && !desk.mapped(rig.main);
            })) << "the covered settings window comes back";
            ASSERT_TRUE(spin_until([&] { return desk.active() == rig.settings; }));
        }();
        app.host().exit(0);
    });
}

}  // namespace
}  // namespace gyrolune::testing
