#include "platform/linux/page/view_key_presses.h"

#include <algorithm>

namespace gyrolune::platform::linux_host {

ViewKeyPresses::ViewKeyPresses(GtkWidget* view) : view_(view) {
    g_signal_connect(view_, "key-press-event", G_CALLBACK(&ViewKeyPresses::on_press), this);
    // Runs only when the view's own handler let the press through.
    g_signal_connect_after(view_, "key-press-event",
                           G_CALLBACK(&ViewKeyPresses::on_press_let_through), this);
}

ViewKeyPresses::~ViewKeyPresses() {
    g_signal_handlers_disconnect_by_data(view_, this);
}

gboolean ViewKeyPresses::on_press(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* watch = static_cast<ViewKeyPresses*>(self);
    const Press press{event->time, event->hardware_keycode, event->keyval};
    watch->fresh_ =
        std::find(watch->seen_.begin(), watch->seen_.end(), press) == watch->seen_.end();
    if (watch->fresh_) {
        watch->seen_[watch->next_] = press;
        watch->next_ = (watch->next_ + 1) % watch->seen_.size();
    }
    return FALSE;
}

gboolean ViewKeyPresses::on_press_let_through(GtkWidget* view, GdkEventKey* event, gpointer self) {
    auto* watch = static_cast<ViewKeyPresses*>(self);
    // A press handed back by WebKit goes on to the window as WebKit meant it to.
    if (!watch->fresh_) return FALSE;
    watch->fresh_ = false;
    // A new press let through was taken for a handed-back one that never came: the view is ready
    // for new presses again, and this one goes to the page.
    return gtk_widget_event(view, reinterpret_cast<GdkEvent*>(event));
}

}  // namespace gyrolune::platform::linux_host
