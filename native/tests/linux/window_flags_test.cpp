// The manifest's windows as the X server and the window manager see them.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include <algorithm>

#include "page_host_fixture.h"

namespace gyrolune::testing {
namespace {

Display* gdk_xdisplay() {
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

Window xid(platform::linux_host::WebWindow* w) {
    return gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(w->gtk_window())));
}

// The X window the window manager put around ours (or ours when it has no frame).
std::vector<std::string> net_wm_state(Window w) {
    Display* d = gdk_xdisplay();
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(d, reinterpret_cast<Atom*>(data)[i]);
            out.emplace_back(name);
            XFree(name);
        }
        XFree(data);
    }
    return out;
}

bool has(const std::vector<std::string>& v, const char* s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(PageHostTest, WindowsAreCreatedHiddenInOrderWithTheirFlags) {
    const auto& windows = host_->windows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0]->label(), "main");
    EXPECT_EQ(windows[1]->label(), "settings");
    EXPECT_EQ(windows[2]->label(), "tutorial");
    spin_for(std::chrono::milliseconds(200));

    Display* d = gdk_xdisplay();
    for (const auto& w : windows) {
        XWindowAttributes attrs;
        ASSERT_TRUE(XGetWindowAttributes(d, xid(w.get()), &attrs));
        EXPECT_EQ(attrs.map_state, IsUnmapped) << w->label() << " is created hidden";
        // The overlay has the screen's own depth while no compositing manager runs (as here; see
        // overlay_visual_test.cpp).
        if (w->label() != "main") {
            EXPECT_EQ(attrs.depth, 32) << w->label() << " has an alpha channel";
        }
        EXPECT_FALSE(host_->is_visible(w->label()));
    }
    EXPECT_FALSE(gtk_window_get_decorated(windows[0]->gtk_window()));
    EXPECT_TRUE(gtk_window_get_decorated(windows[1]->gtk_window()));
    EXPECT_TRUE(gtk_window_get_decorated(windows[2]->gtk_window()));
    EXPECT_TRUE(gtk_window_get_resizable(windows[1]->gtk_window()));
    EXPECT_FALSE(gtk_window_get_resizable(windows[2]->gtk_window()));
    EXPECT_STREQ(gtk_window_get_title(windows[1]->gtk_window()), "GyroLune 设置");

    // The settings window stops at 780 × 560 (the hints go to the window manager when it is shown).
    ASSERT_TRUE(host_->show("settings").ok());
    spin_for(std::chrono::milliseconds(200));
    XSizeHints hints;
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, xid(windows[1].get()), &hints, &supplied));
    ASSERT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 780);
    EXPECT_EQ(hints.min_height, 560);

    // The overlay floats above everything and stays out of the task bar and pager.
    ASSERT_TRUE(host_->show("main").ok());
    ASSERT_TRUE(
        spin_until([&] { return has(net_wm_state(xid(windows[0].get())), "_NET_WM_STATE_ABOVE"); },
                   std::chrono::seconds(5)));
    const auto state = net_wm_state(xid(windows[0].get()));
    EXPECT_TRUE(has(state, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(has(state, "_NET_WM_STATE_SKIP_PAGER"));
}

// The root's child holding `w`: the window itself or the manager's frame around it; 0 when the
// server no longer knows it.
Window root_child(Window w) {
    Display* d = gdk_xdisplay();
    Window root = DefaultRootWindow(d), top = w;
    for (;;) {
        Window root_return = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, top, &root_return, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return top;
        top = parent;
    }
}

// Whether the root's child holding `w` is the topmost mapped one.
bool on_top_of_stack(Window w) {
    Display* d = gdk_xdisplay();
    Window root = DefaultRootWindow(d), top = root_child(w);
    if (top == 0) return false;
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, root, &root_return, &parent, &children, &n)) return false;
    Window topmost = 0;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
            topmost = children[i];
    }
    if (children) XFree(children);
    return topmost == top;
}

bool override_redirect(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(gdk_xdisplay(), w, &a) && a.override_redirect;
}

TEST_F(PageHostTest, TheOverlayWithoutTheFocusIsUnmanagedAndWithTheFocusManaged) {
    const auto& windows = host_->windows();
    Window main = xid(windows[0].get());
    ASSERT_TRUE(host_->show("settings").ok());
    spin_for(std::chrono::milliseconds(200));

    // As ink or the launch notice: mapped at once by the server, over the normal windows.
    ASSERT_TRUE(host_->set_focusable("main", false).ok());
    ASSERT_TRUE(host_->show("main").ok());
    XSync(gdk_xdisplay(), False);
    XWindowAttributes attrs;
    ASSERT_TRUE(XGetWindowAttributes(gdk_xdisplay(), main, &attrs));
    EXPECT_EQ(attrs.map_state, IsViewable)
        << "no window manager stands between the map and the screen";
    EXPECT_TRUE(attrs.override_redirect);
    EXPECT_TRUE(on_top_of_stack(main));
    EXPECT_FALSE(override_redirect(xid(windows[1].get()))) << "the normal windows stay managed";

    // As the dial: the window manager takes it in and keeps it above the rest.
    ASSERT_TRUE(host_->hide("main").ok());
    spin_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(host_->set_focusable("main", true).ok());
    ASSERT_TRUE(host_->show("main").ok());
    ASSERT_TRUE(spin_until([&] { return has(net_wm_state(main), "_NET_WM_STATE_ABOVE"); },
                           std::chrono::seconds(5)));
    EXPECT_FALSE(override_redirect(main));
}

TEST_F(PageHostTest, ClickThroughEmptiesTheInputShapeAndBackAgain) {
    Display* d = gdk_xdisplay();
    Window w = xid(host_->find("main"));
    auto input_rects = [&] {
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(d, w, ShapeInput, &count, &ordering);
        if (rects) XFree(rects);
        return count;
    };
    ASSERT_TRUE(host_->show("main").ok());
    spin_for(std::chrono::milliseconds(200));
    EXPECT_GE(input_rects(), 1);
    ASSERT_TRUE(host_->set_click_through("main", true).ok());
    XSync(d, False);
    EXPECT_EQ(input_rects(), 0);
    ASSERT_TRUE(host_->hide("main").ok());
    ASSERT_TRUE(host_->show("main").ok());
    spin_for(std::chrono::milliseconds(100));
    EXPECT_EQ(input_rects(), 0) << "still click-through after hide and show";
    ASSERT_TRUE(host_->set_click_through("main", false).ok());
    XSync(d, False);
    EXPECT_GE(input_rects(), 1);
}

TEST_F(PageHostTest, GeometryIsKeptAcrossHideAndShow) {
    ASSERT_TRUE(host_->set_position("main", {100, 80}).ok());
    ASSERT_TRUE(host_->set_size("main", {640, 400}).ok());
    ASSERT_TRUE(host_->show("main").ok());
    ASSERT_TRUE(spin_until(
        [&] {
            return host_->inner_size("main").value() == platform::PhysicalSize{640, 400};
        },
        std::chrono::seconds(5)));
    EXPECT_EQ(host_->outer_position("main").value(), (platform::PhysicalPoint{100, 80}));
    ASSERT_TRUE(host_->hide("main").ok());
    spin_for(std::chrono::milliseconds(100));
    EXPECT_EQ(host_->outer_position("main").value(), (platform::PhysicalPoint{100, 80}));
    ASSERT_TRUE(host_->show("main").ok());
    spin_for(std::chrono::milliseconds(300));
    int x = 0, y = 0;
    gtk_window_get_position(host_->find("main")->gtk_window(), &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 80);
    auto monitor = host_->current_monitor("main");
    ASSERT_TRUE(monitor.ok());
    EXPECT_EQ(monitor->position, (platform::PhysicalPoint{0, 0}));
}

// The overlay is laid over a monitor just before it shows and its page is told at once; the page
// must already have that monitor's viewport then, or the first dial is laid out for the wrong size.
TEST_F(PageHostTest, TheOverlaysFirstShowingOverThePrimaryMonitorGivesItsPageThatViewportAtOnce) {
    ASSERT_TRUE(all_ready());
    const auto monitor = host_->primary_monitor();
    ASSERT_TRUE(monitor.has_value());
    ASSERT_TRUE(host_->set_position("main", monitor->position).ok());
    ASSERT_TRUE(host_->set_size("main", monitor->size).ok());
    ASSERT_TRUE(host_->show("main").ok());
    host_->emit_to("main", "viewport", "null");
    ASSERT_TRUE(wait_for("viewport", 1, "main"));
    const json::Value& viewport = reports("viewport", "main").front()->data;
    const auto side = [&](const char* name) {
        const json::Value* v = viewport.find(name);
        return v && v->is_number() ? v->as_f64() : -1.0;
    };
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(host_->find("main")->gtk_window()));
    EXPECT_EQ(side("width"), monitor->size.width / scale);
    EXPECT_EQ(side("height"), monitor->size.height / scale);
}

// Where the root's child holding `w` lies on the root, and whether it is mapped.
struct Outermost {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
    bool operator==(const Outermost&) const = default;
};
Outermost outermost(Window w) {
    const Window top = root_child(w);
    XWindowAttributes a;
    if (top == 0 || !XGetWindowAttributes(gdk_xdisplay(), top, &a)) return {};
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width,
            a.map_state == IsViewable};
}

TEST_F(PageHostTest, CentredWindowsAreCentredFrameAndAllFromTheirFirstShowingOn) {
    const auto monitor = host_->primary_monitor();
    ASSERT_TRUE(monitor);
    for (const char* label : {"settings", "tutorial"}) {
        SCOPED_TRACE(label);
        const Window w = xid(host_->find(label));
        std::vector<Outermost> showings;
        for (int showing = 0; showing < 2; ++showing) {
            ASSERT_TRUE(host_->center(label).ok());
            ASSERT_TRUE(host_->show(label).ok());
            // Settled: mapped, and read the same twice a tenth of a second apart.
            Outermost last;
            ASSERT_TRUE(spin_until(
                [&] {
                    spin_for(std::chrono::milliseconds(100));
                    const Outermost now = outermost(w);
                    const bool settled = now.viewable && now == last;
                    last = now;
                    return settled;
                },
                std::chrono::seconds(5)));
            const int want_x = monitor->position.x + (monitor->size.width - last.width) / 2;
            const int want_y = monitor->position.y + (monitor->size.height - last.height) / 2;
            EXPECT_NEAR(last.x, want_x, 1) << "showing " << showing + 1;
            EXPECT_NEAR(last.y, want_y, 1) << "showing " << showing + 1;
            showings.push_back(last);
            ASSERT_TRUE(host_->hide(label).ok());
            spin_for(std::chrono::milliseconds(200));
        }
        EXPECT_EQ(showings[0].x, showings[1].x);
        EXPECT_EQ(showings[0].y, showings[1].y);
    }
}

TEST_F(PageHostTest, ACloseRequestHidesTheWindowAndTellsTheHandler) {
    std::vector<std::string> closed;
    host_->set_close_handler([&](const std::string& label) { closed.push_back(label); });
    ASSERT_TRUE(host_->show("tutorial").ok());
    spin_for(std::chrono::milliseconds(200));
    gtk_window_close(host_->find("tutorial")->gtk_window());
    ASSERT_TRUE(spin_until([&] { return !closed.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(closed, std::vector<std::string>{"tutorial"});
    EXPECT_FALSE(host_->is_visible("tutorial"));
    ASSERT_NE(host_->find("tutorial"), nullptr) << "the window still exists";
    ASSERT_TRUE(host_->show("tutorial").ok());
    EXPECT_TRUE(host_->is_visible("tutorial"));
}

TEST_F(PageHostTest, TheSettingsAcceleratorOfTheAppMenuWorksInTheWindows) {
    std::vector<std::string> clicked;
    host_->set_menu_handler([&](const std::string& id) { clicked.push_back(id); });
    ASSERT_TRUE(host_
                    ->set_app_menu({{"open_dial", "打开转盘", true, ""},
                                    {"settings", "设置…", true, "CmdOrCtrl+,"},
                                    {"quit", "退出", true, ""}})
                    .ok());
    ASSERT_TRUE(all_ready());
    ASSERT_TRUE(host_->show("settings").ok());
    ASSERT_TRUE(host_->focus("settings", 0).ok());
    ASSERT_TRUE(
        spin_until([&] { return gtk_window_is_active(host_->find("settings")->gtk_window()); },
                   std::chrono::seconds(5)));
    Display* d = gdk_xdisplay();
    KeyCode control = XKeysymToKeycode(d, XK_Control_L), comma = XKeysymToKeycode(d, XK_comma);
    XTestFakeKeyEvent(d, control, True, 0);
    XTestFakeKeyEvent(d, comma, True, 0);
    XTestFakeKeyEvent(d, comma, False, 0);
    XTestFakeKeyEvent(d, control, False, 0);
    XFlush(d);
    ASSERT_TRUE(spin_until([&] { return !clicked.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(clicked, std::vector<std::string>{"settings"});
}

TEST(MenuAccelerators, ReadTheMenuForms) {
    using platform::linux_host::parse_menu_accelerator;
    guint key = 0;
    GdkModifierType mods{};
    ASSERT_TRUE(parse_menu_accelerator("CmdOrCtrl+,", &key, &mods));
    EXPECT_EQ(key, static_cast<guint>(GDK_KEY_comma));
    EXPECT_EQ(mods, GDK_CONTROL_MASK);
    ASSERT_TRUE(parse_menu_accelerator("Ctrl+Shift+Q", &key, &mods));
    EXPECT_EQ(key, static_cast<guint>(GDK_KEY_q));
    EXPECT_EQ(mods, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    ASSERT_TRUE(parse_menu_accelerator("Ctrl++", &key, &mods));
    EXPECT_EQ(key, static_cast<guint>(GDK_KEY_plus));
    EXPECT_FALSE(parse_menu_accelerator("Hyperish+K", &key, &mods));
    EXPECT_FALSE(parse_menu_accelerator("Ctrl+NoSuchKeyName", &key, &mods));
}

}  // namespace
}  // namespace gyrolune::testing

namespace gyrolune::testing {
namespace {

TEST_F(PageHostTest, AWindowThatIsNotFocusableDoesNotTakeTheFocusUntilAsked) {
    ASSERT_TRUE(host_->set_focusable("main", false).ok());
    ASSERT_TRUE(host_->show("main").ok());
    spin_for(std::chrono::milliseconds(500));
    GtkWindow* main = host_->find("main")->gtk_window();
    EXPECT_FALSE(gtk_window_is_active(main)) << "the ink overlay never takes the focus";
    ASSERT_TRUE(host_->set_focusable("main", true).ok());
    ASSERT_TRUE(host_->focus("main", 0).ok());
    EXPECT_TRUE(spin_until([&] { return gtk_window_is_active(main); }, std::chrono::seconds(5)))
        << "the dial takes the keyboard focus";
}

}  // namespace
}  // namespace gyrolune::testing

namespace gyrolune::testing {
namespace {

TEST_F(PageHostTest, APressOnADragRegionMovesTheWindow) {
    ASSERT_TRUE(all_ready());
    ASSERT_TRUE(host_->set_position("settings", {200, 150}).ok());
    ASSERT_TRUE(host_->show("settings").ok());
    ASSERT_TRUE(host_->focus("settings", 0).ok());
    GtkWindow* window = host_->find("settings")->gtk_window();
    ASSERT_TRUE(spin_until([&] { return gtk_window_is_active(window); }, std::chrono::seconds(15)));
    spin_for(std::chrono::milliseconds(300));
    int x0 = 0, y0 = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x0, &y0);

    Display* d = gdk_xdisplay();
    auto move_to = [&](int x, int y) {
        XTestFakeMotionEvent(d, -1, x, y, 0);
        XFlush(d);
        spin_for(std::chrono::milliseconds(100));
    };
    // The test page's strip (data-drag-region) spans the top 40 pixels of the page.
    move_to(x0 + 30, y0 + 15);
    XTestFakeButtonEvent(d, 1, True, 0);
    XFlush(d);
    // The page asks for the drag through the bridge; give the request time to arrive.
    spin_for(std::chrono::milliseconds(1000));
    for (int step = 1; step <= 5; ++step) move_to(x0 + 30 + step * 30, y0 + 15 + step * 20);
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);

    // The window follows the pointer from where the drag began (under load, after the first steps).
    int x1 = 0, y1 = 0;
    EXPECT_TRUE(spin_until(
        [&] {
            gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x1, &y1);
            return x1 - x0 >= 90 && x1 - x0 <= 150 && y1 - y0 >= 60 && y1 - y0 <= 100 &&
                   (x1 - x0) * 2 == (y1 - y0) * 3;
        },
        std::chrono::seconds(5)))
        << "from " << x0 << "," << y0 << " to " << x1 << "," << y1;

    // A press outside the strip is the page's own.
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x0, &y0);
    move_to(x0 + 30, y0 + 200);
    XTestFakeButtonEvent(d, 1, True, 0);
    XFlush(d);
    spin_for(std::chrono::milliseconds(1000));
    for (int step = 1; step <= 3; ++step) move_to(x0 + 30 + step * 30, y0 + 200 + step * 20);
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);
    spin_for(std::chrono::milliseconds(500));
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x1, &y1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
}

}  // namespace
}  // namespace gyrolune::testing
