// KWin's blur behind a window: the property _KDE_NET_WM_BLUR_BEHIND_REGION on the window holds
// the rectangles (CARDINAL x, y, width, height, device pixels of the client area) the compositing
// manager blurs. A property without rectangles blurs the whole window, so no rectangles means no
// property. KWin's blur effect announces itself with the same property on the root window.
#pragma once

#include <gdk/gdk.h>

#include <functional>
#include <vector>

#include "platform/linux/glass/glass_shapes.h"

namespace gyrolune::platform::linux_host {

// Sets the window's blur region to `rects`, or deletes the property when there are none.
void write_blur_region(GdkWindow* window, const std::vector<BlurRect>& rects);

// Whether the screen's compositing manager blurs behind windows now: a compositing manager runs
// and the root window carries KWin's announcement.
bool blur_behind_available(GdkScreen* screen);

// Follows KWin's announcement on the screen's root window: `changed` runs on the main loop
// whenever the property is set, changed or deleted, for as long as the watch lives.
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
