// The windows' default icon: the mark the program carries, handed to the window manager at sizes
// an X server takes (one _NET_WM_ICON property of at most 256 K pixels, or the icon is dropped).
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>

#include "linux_test_support.h"
#include "platform/linux/app/window_icon.h"

namespace gyrolune::platform::linux_host {
namespace {

TEST(WindowIcon, TheMarkIsEveryWindowsIconInSizesTheXServerKeeps) {
    GYROLUNE_REQUIRE_DISPLAY();
    ASSERT_TRUE(set_default_window_icon().ok());
    GList* icons = gtk_window_get_default_icon_list();
    ASSERT_NE(icons, nullptr);
    long pixels = 0;
    int largest = 0;
    for (GList* l = icons; l != nullptr; l = l->next) {
        auto* icon = static_cast<GdkPixbuf*>(l->data);
        EXPECT_EQ(gdk_pixbuf_get_width(icon), gdk_pixbuf_get_height(icon));
        EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));
        pixels += 2 + long(gdk_pixbuf_get_width(icon)) * gdk_pixbuf_get_height(icon);
        largest = std::max(largest, gdk_pixbuf_get_width(icon));
    }
    g_list_free(icons);
    EXPECT_LE(pixels, 262144) << "the property an X server takes";
    EXPECT_GE(largest, 128);

    // A window made afterwards carries it to the window manager.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(window);
    GdkDisplay* display = gdk_display_get_default();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gtk_widget_get_window(window)),
                       gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_ICON"), 0, 1 << 20,
                       False, AnyPropertyType, &type, &format, &count, &after, &data);
    EXPECT_EQ(format, 32);
    EXPECT_EQ(long(count), pixels) << "every size in the property";
    if (data != nullptr) XFree(data);
    gtk_widget_destroy(window);
}

}  // namespace
}  // namespace gyrolune::platform::linux_host
