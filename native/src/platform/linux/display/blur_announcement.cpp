#include "platform/linux/base/x11.h"
// after x11.h
#include "platform/linux/display/blur_announcement.h"

#include "platform/linux/base/gdk_backend.h"
#include "platform/linux/display/display_probe.h"

namespace gyrolune::platform::linux_host {

BlurAnnouncementWatch::BlurAnnouncementWatch(GdkScreen* screen, std::function<void()> changed)
    : changed_(std::move(changed)) {
    if (!is_x11(screen)) return;
    root_ = gdk_screen_get_root_window(screen);
    atom_ =
        gdk_x11_get_xatom_by_name_for_display(gdk_screen_get_display(screen), kBlurRegionProperty);
    // The root window's property changes reach the filter only once they are asked for.
    gdk_window_set_events(
        root_, static_cast<GdkEventMask>(gdk_window_get_events(root_) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root_, &BlurAnnouncementWatch::filter, this);
}

BlurAnnouncementWatch::~BlurAnnouncementWatch() {
    if (root_) gdk_window_remove_filter(root_, &BlurAnnouncementWatch::filter, this);
}

GdkFilterReturn BlurAnnouncementWatch::filter(GdkXEvent* event, GdkEvent*, gpointer self) {
    auto* watch = static_cast<BlurAnnouncementWatch*>(self);
    const auto* x = static_cast<const XEvent*>(event);
    if (x->type == PropertyNotify && x->xproperty.atom == watch->atom_ && watch->changed_)
        watch->changed_();
    return GDK_FILTER_CONTINUE;
}

}  // namespace gyrolune::platform::linux_host
