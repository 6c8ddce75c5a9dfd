// Key presses of a web view that WebKitGTK lets through without sending them to the page.
//
// The web process answers every key press, and a press the page left alone is handed back to GTK
// (for the window's own accelerators); the view then lets its next press through unsent, taking it
// for that one. GTK drops a press handed back to a window that has been hidden meanwhile, so the
// way stays open and the next real press never reaches the page. That happens whenever a window
// goes away while a key it saw going down is still unanswered: the summon shortcut's Super and
// Shift go down in the tutorial or the settings window, and the dial hides that window before the
// page has answered them; the first key after the window comes back would be lost.
//
// WebKitGTK workaround. What it answers: WebKitGTK 2.50's key handling in WebKitWebViewBase (the
// press handed back to GTK marks the next one to be let through unsent). Guarded by
// linux.ViewKeysTest.TheFirstKeyAfterTheWindowCameBackReachesThePage. Look again when WebKitGTK
// 2.52 ships: run that test without a ViewKeyPresses on the view; if it passes, this can go.
#pragma once

#include <gtk/gtk.h>

#include <array>

namespace gyrolune::platform::linux_host {

class ViewKeyPresses {
  public:
    // Watches `view`'s key presses for as long as this object lives (it must not outlive the view).
    explicit ViewKeyPresses(GtkWidget* view);
    ~ViewKeyPresses();
    ViewKeyPresses(const ViewKeyPresses&) = delete;
    ViewKeyPresses& operator=(const ViewKeyPresses&) = delete;

  private:
    // One press as GTK shows it, the handed-back copy included.
    struct Press {
        guint32 time = 0;
        guint16 keycode = 0;
        guint keyval = 0;
        bool operator==(const Press&) const = default;
    };
    static gboolean on_press(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean on_press_let_through(GtkWidget* view, GdkEventKey* event, gpointer self);

    GtkWidget* view_;
    // The last presses the view was given: a press seen again is one WebKit handed back.
    std::array<Press, 16> seen_{};
    std::size_t next_ = 0;
    // Whether the press being delivered is one the view had not been given before.
    bool fresh_ = false;
};

}  // namespace gyrolune::platform::linux_host
