// Follows KWin's blur announcement: the property _KDE_NET_WM_BLUR_BEHIND_REGION on the screen's
// root window, which KWin's blur effect sets while it runs.
#pragma once

#include <gdk/gdk.h>

#include <functional>

namespace gyrolune::platform::linux_host {

// `changed` runs on the main loop whenever the property is set, changed or deleted, for as long
// as the watch lives.
class BlurAnnouncementWatch {
  public:
    BlurAnnouncementWatch(GdkScreen* screen, std::function<void()> changed);
    ~BlurAnnouncementWatch();
    BlurAnnouncementWatch(const BlurAnnouncementWatch&) = delete;
    BlurAnnouncementWatch& operator=(const BlurAnnouncementWatch&) = delete;

  private:
    static GdkFilterReturn filter(GdkXEvent* event, GdkEvent*, gpointer self);
    GdkWindow* root_ = nullptr;  // not owned: the screen's
    unsigned long atom_ = 0;
    std::function<void()> changed_;
};

}  // namespace gyrolune::platform::linux_host
