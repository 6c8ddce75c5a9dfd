// The overlay's own painter on a real display (no compositing manager): what the window's draw
// handlers paint reaches the screen over the picture of what lay beneath the window, and a burst
// of frames while the server still reads one ends with the last frame on the screen.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include "linux_test_support.h"
#include "platform/linux/window/overlay_painter.h"
#include "screen_support.h"

namespace gyrolune::testing {
namespace {

using platform::linux_host::OverlayPainter;

bool near(unsigned long got, unsigned long want) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((got >> shift) & 0xff);
        const int b = static_cast<int>((want >> shift) & 0xff);
        if (a - b > 2 || b - a > 2) return false;
    }
    return true;
}

// A transparent popup like the overlay, painting its left half in its colour, counting its
// frames.
struct Overlay {
    GtkWidget* window = nullptr;
    double red = 1, green = 0, blue = 0, alpha = 0.5;
    int frames = 0;

    Overlay(int x, int y, int size) {
        window = gtk_window_new(GTK_WINDOW_POPUP);
        GdkScreen* screen = gtk_widget_get_screen(window);
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen))
            gtk_widget_set_visual(window, rgba);
        gtk_widget_set_app_paintable(window, TRUE);
        gtk_window_set_default_size(GTK_WINDOW(window), size, size);
        gtk_window_move(GTK_WINDOW(window), x, y);
        gtk_widget_realize(window);
        // After the class handler, where the web view paints in the real window.
        g_signal_connect_after(window, "draw", G_CALLBACK(&Overlay::on_draw), this);
    }
    ~Overlay() { gtk_widget_destroy(window); }

    static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer self) {
        auto* o = static_cast<Overlay*>(self);
        ++o->frames;
        cairo_set_source_rgba(cr, o->red, o->green, o->blue, o->alpha);
        cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(widget) / 2.0,
                        gtk_widget_get_allocated_height(widget));
        cairo_fill(cr);
        return FALSE;
    }
};

class OverlayPainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GYROLUNE_REQUIRE_DISPLAY();
        if (gdk_screen_is_composited(gdk_screen_get_default()))
            GTEST_SKIP() << "the screen is composited: it shows no window's raw pixels";
    }
};

TEST_F(OverlayPainterTest, PaintsThePageOverThePictureOfTheScreenBeneath) {
    constexpr int kX = 100, kY = 120, kSize = 200;
    Backdrop desktop(kX, kY, kSize, 0x2060a0);
    Overlay overlay(kX, kY, kSize);
    OverlayPainter painter;
    ASSERT_TRUE(painter.attach(overlay.window)) << "Xvfb has MIT-SHM and an ARGB visual";
    ASSERT_TRUE(painter.capture_beneath());
    gtk_widget_show(overlay.window);
    // Half-transparent red over the blue-grey desktop: (255·0.5 + 0x20·0.5, 0x60·0.5, 0xa0·0.5).
    const unsigned long blended = 0x903050;
    EXPECT_TRUE(spin_until([&] { return near(screen_pixel(kX + 40, kY + 100), blended); },
                           std::chrono::seconds(5)))
        << std::hex << screen_pixel(kX + 40, kY + 100);
    EXPECT_TRUE(near(screen_pixel(kX + 160, kY + 100), 0x2060a0))
        << "the window's transparent half shows the desktop: " << std::hex
        << screen_pixel(kX + 160, kY + 100);

    // Without the picture, the transparent half is black on a screen that ignores alpha.
    gtk_widget_hide(overlay.window);
    painter.release_beneath();
    gtk_widget_show(overlay.window);
    EXPECT_TRUE(
        spin_until([&] { return screen_pixel(kX + 160, kY + 100) == 0; }, std::chrono::seconds(5)))
        << std::hex << screen_pixel(kX + 160, kY + 100);
}

TEST_F(OverlayPainterTest, ABurstOfFramesEndsWithTheLastOnTheScreen) {
    constexpr int kX = 400, kY = 120, kSize = 300;
    Overlay overlay(kX, kY, kSize);
    overlay.alpha = 1;
    OverlayPainter painter;
    ASSERT_TRUE(painter.attach(overlay.window));
    gtk_widget_show(overlay.window);
    ASSERT_TRUE(spin_until([&] { return near(screen_pixel(kX + 10, kY + 10), 0xff0000); },
                           std::chrono::seconds(5)));
    const int before = overlay.frames;
    GdkWindow* gdk = gtk_widget_get_window(overlay.window);
    constexpr int kBurst = 20;
    for (int i = 1; i <= kBurst; ++i) {
        overlay.red = 0;
        overlay.green = i / static_cast<double>(kBurst);
        gtk_widget_queue_draw(overlay.window);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_process_updates(gdk, TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    EXPECT_TRUE(spin_until([&] { return near(screen_pixel(kX + 10, kY + 10), 0x00ff00); },
                           std::chrono::seconds(5)))
        << "the frame that came while the server was busy is painted once it answers: " << std::hex
        << screen_pixel(kX + 10, kY + 10);
    EXPECT_LT(overlay.frames - before, kBurst) << "frames wait for the server, not queue in it";
}

}  // namespace
}  // namespace gyrolune::testing
