// Keys reach the page of a window that was hidden while a key it saw going down was unanswered.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include "page_host_fixture.h"

namespace gyrolune::testing {
namespace {

std::vector<std::string> keys_seen(const std::vector<const Report*>& reports) {
    std::vector<std::string> keys;
    for (const Report* r : reports)
        if (r->data.is_string()) keys.push_back(r->data.as_string());
    return keys;
}

class ViewKeysTest : public PageHostTest {
  protected:
    GtkWindow* tutorial() { return host_->find("tutorial")->gtk_window(); }

    bool show_focused() {
        if (!host_->show("tutorial").ok() || !host_->focus("tutorial", 0).ok()) return false;
        return spin_until([&] { return gtk_window_is_active(tutorial()); },
                          std::chrono::seconds(10));
    }

    // A press of `keyval` as GDK delivers it to the window, stamped with `time`.
    void press(guint keyval, guint32 time) {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(tutorial()));
        GdkDisplay* display = gdk_window_get_display(window);
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = TRUE;
        event->key.time = time;
        event->key.keyval = keyval;
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys,
                                              &count) &&
            count > 0)
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        g_free(keys);
        event->key.is_modifier = keyval == GDK_KEY_Shift_L;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
};

TEST_F(ViewKeysTest, TheFirstKeyAfterTheWindowCameBackReachesThePage) {
    ASSERT_TRUE(all_ready());
    ASSERT_TRUE(show_focused());
    // Shift goes down in the tutorial, and the window is hidden before the page has answered it
    // (the dial of the summon shortcut took over). The page leaves Shift alone, so WebKit hands
    // the press back to GTK, at a window no longer on screen.
    press(GDK_KEY_Shift_L, 1000);
    ASSERT_TRUE(host_->hide("tutorial").ok());
    ASSERT_TRUE(wait_for("keydown", 1, "tutorial"));
    spin_for(std::chrono::milliseconds(500));

    ASSERT_TRUE(show_focused());
    Display* d = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    const KeyCode right = XKeysymToKeycode(d, XK_Right);
    XTestFakeKeyEvent(d, right, True, 0);
    XTestFakeKeyEvent(d, right, False, 0);
    XFlush(d);
    EXPECT_TRUE(spin_until([&] { return reports("keydown", "tutorial").size() >= 2; },
                           std::chrono::seconds(5)))
        << "the press after the window came back never reached the page";
    EXPECT_EQ(keys_seen(reports("keydown", "tutorial")),
              (std::vector<std::string>{"Shift", "ArrowRight"}));
}

}  // namespace
}  // namespace gyrolune::testing
