// The one follower of what the display can do, and the owner of the session's record. It probes
// the default screen as it is made and again whenever GDK says compositing started or stopped
// ("composited-changed"), KWin's blur announcement on the root window changes or a desktop portal
// answers, comes or leaves, and takes KWin's answers on its blur effect as they come (see
// KWinBlur). The compositor's globals are read once, as it is made. Nothing else reads these:
// every other part subscribes here, or reads the record it publishes (current_session()).
//
// Subscribers are told in a fixed order, whatever the order they subscribed in: the windows
// first (a hidden overlay is made anew with the visual it needs), then glass (withdrawn where it
// can no longer be drawn, on the windows as they now are), then the pages (told what changed,
// once the windows and glass under them are settled). Each is told at every probe, also when
// nothing changed: it compares for itself.
#pragma once

#include <gdk/gdk.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display_capabilities.h"
#include "platform/linux/display/blur_announcement.h"
#include "platform/linux/display/kwin_blur.h"
#include "platform/linux/wayland/connection.h"

namespace gyrolune::platform::linux_host {

// Who is told, in the order they are told.
enum class DisplayListener { windows, glass, pages };

class DisplayWatch {
  public:
    using Told = std::function<void(const DisplayCapabilities&)>;

    DisplayWatch();
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    const DisplayCapabilities& capabilities() const { return capabilities_; }
    // `told` runs on the main loop at every probe, in `who`'s turn; the number given back ends it
    // (unsubscribe).
    int subscribe(DisplayListener who, Told told);
    void unsubscribe(int subscription);
    // Asks KWin again whether its blur effect is loaded (it announces no unloading); the answer,
    // when it differs, comes later as a probe.
    void refresh_blur();

  private:
    struct Subscriber {
        int id;
        DisplayListener who;
        Told told;
    };
    static void on_composited_changed(GdkScreen*, gpointer self);
    // Probes again and tells everyone.
    void probe();
    void log_compositing(bool first) const;

    DisplayCapabilities capabilities_;
    std::optional<linux_wayland::CompositorGlobals> globals_;
    std::vector<Subscriber> subscribers_;
    int next_id_ = 1;
    // Both report to probe(); made last, gone first.
    std::unique_ptr<BlurAnnouncementWatch> announcement_;
    std::unique_ptr<KWinBlur> kwin_;
};

}  // namespace gyrolune::platform::linux_host
