// The overlay's X window: the screen's own depth while no compositing manager runs (the overlay
// paints what lies beneath it itself), an alpha channel while one does. It is made anew for a
// change only while hidden, and the new window keeps what belonged to the old one.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include "page_host_fixture.h"
#include "screen_support.h"

namespace gyrolune::testing {
namespace {

using platform::linux_host::WebWindow;

Window xid(WebWindow* w) {
    return gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(w->gtk_window())));
}

int depth(WebWindow* w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(gdk_default_xdisplay(), xid(w), &a)) return 0;
    return a.depth;
}

int input_rectangles(WebWindow* w) {
    int count = 0, ordering = 0;
    XRectangle* rects =
        XShapeGetRectangles(gdk_default_xdisplay(), xid(w), ShapeInput, &count, &ordering);
    if (rects) XFree(rects);
    return count;
}

bool skips_close_animation(WebWindow* w) {
    Display* d = gdk_default_xdisplay();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(d, "_KDE_NET_WM_SKIP_CLOSE_ANIMATION", False);
    const bool set = XGetWindowProperty(d, xid(w), name, 0, 1, False, XA_CARDINAL, &type, &format,
                                        &count, &after, &data) == Success &&
                     data && count == 1;
    if (data) XFree(data);
    return set;
}

TEST_F(PageHostTest, TheOverlaysDepthFollowsTheCompositingManagerAndTheNewWindowKeepsItsPlace) {
    ASSERT_TRUE(all_ready());
    WebWindow* overlay = host_->find("main");
    ASSERT_TRUE(overlay);
    Display* d = gdk_default_xdisplay();
    const int screen_depth = DefaultDepth(d, DefaultScreen(d));
    ASSERT_NE(screen_depth, 32) << "the test display's screen has no alpha channel";
    EXPECT_EQ(depth(overlay), screen_depth) << "no compositing manager on the test display";
    EXPECT_TRUE(skips_close_animation(overlay));
    ASSERT_TRUE(host_->set_click_through("main", true).ok());
    platform::DisplayCapabilities composited = host_->display().capabilities();
    ASSERT_FALSE(composited.composited);
    composited.composited = true;
    platform::DisplayCapabilities alone = composited;
    alone.composited = false;

    // A compositing manager starts while the overlay is hidden: it is made anew with alpha, its
    // properties and input shape with it.
    const Window before = xid(overlay);
    overlay->apply_display(composited);
    EXPECT_NE(xid(overlay), before);
    EXPECT_EQ(depth(overlay), 32);
    EXPECT_FALSE(overlay->paints_desktop_beneath());
    EXPECT_TRUE(skips_close_animation(overlay));
    EXPECT_EQ(input_rectangles(overlay), 0) << "still click-through";

    // It goes while the overlay shows: the shown window keeps its visual until it hides.
    ASSERT_TRUE(host_->set_position("main", {0, 0}).ok());
    ASSERT_TRUE(host_->show("main").ok());
    spin_for(std::chrono::milliseconds(200));
    const Window shown = xid(overlay);
    overlay->apply_display(alone);
    EXPECT_EQ(xid(overlay), shown);
    EXPECT_EQ(depth(overlay), 32);
    ASSERT_TRUE(host_->hide("main").ok());
    EXPECT_EQ(depth(overlay), screen_depth);
    EXPECT_TRUE(overlay->paints_desktop_beneath());

    // One starts while the overlay shows without an alpha channel: it goes on painting the screen
    // beneath (else it would turn black) until it hides and is made anew.
    ASSERT_TRUE(host_->show("main").ok());
    spin_for(std::chrono::milliseconds(200));
    overlay->apply_display(composited);
    EXPECT_EQ(depth(overlay), screen_depth);
    EXPECT_TRUE(overlay->paints_desktop_beneath());
    ASSERT_TRUE(host_->hide("main").ok());
    EXPECT_EQ(depth(overlay), 32);
    EXPECT_FALSE(overlay->paints_desktop_beneath());
    overlay->apply_display(alone);
    EXPECT_EQ(depth(overlay), screen_depth);

    // Shown again, the new window paints what lies beneath it, and its page still answers.
    const Backdrop desktop(0, 0, 200, 0x3366cc);
    ASSERT_TRUE(host_->show("main").ok());
    XWindowAttributes shown_again{};
    ASSERT_TRUE(spin_until(
        [&] {
            return XGetWindowAttributes(d, xid(overlay), &shown_again) &&
                   shown_again.map_state == IsViewable;
        },
        std::chrono::seconds(3)));
    EXPECT_TRUE(
        spin_until([] { return screen_pixel(100, 100) == 0x3366cc; }, std::chrono::seconds(3)))
        << "the picture of the screen beneath the overlay";
    host_->emit_to("main", "viewport", "null");
    EXPECT_TRUE(wait_for("viewport", 1, "main"));
    ASSERT_TRUE(host_->hide("main").ok());
}

}  // namespace
}  // namespace gyrolune::testing
