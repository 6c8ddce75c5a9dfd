#include "platform/linux/display/display_watch.h"

#include <algorithm>

#include "log/log.h"
#include "platform/linux/display/display_probe.h"
#include "platform/linux/display/session_kind.h"
#include "platform/linux/portal/portal_answers.h"
#include "platform/linux/portal/portal_remote_desktop_offer.h"

namespace gyrolune::platform::linux_host {

DisplayWatch::DisplayWatch() {
    GdkScreen* screen = gdk_screen_get_default();
    if (wayland_session()) {
        globals_ = linux_wayland::read_compositor_globals();
        // The portals are asked from the start, so that the record holds their answers (the
        // global shortcuts' is asked by the summon's service).
        (void)linux_portal::session_remote_desktop_offer();
    }
    capabilities_ =
        probe_display(screen, std::nullopt,
                      read_session(screen ? gdk_screen_get_display(screen) : nullptr, globals_));
    publish_session(capabilities_.session);
    linux_portal::on_portal_answers([this] { probe(); });
    log_compositing(true);
    if (screen)
        g_signal_connect(screen, "composited-changed",
                         G_CALLBACK(&DisplayWatch::on_composited_changed), this);
    announcement_ = std::make_unique<BlurAnnouncementWatch>(screen, [this] {
        if (kwin_) kwin_->refresh();
        probe();
    });
    kwin_ = std::make_unique<KWinBlur>([this] { probe(); });
}

DisplayWatch::~DisplayWatch() {
    linux_portal::on_portal_answers({});
    publish_session(std::nullopt);
    kwin_.reset();
    announcement_.reset();
    if (GdkScreen* screen = gdk_screen_get_default())
        g_signal_handlers_disconnect_by_data(screen, this);
}

int DisplayWatch::subscribe(DisplayListener who, Told told) {
    subscribers_.push_back({next_id_, who, std::move(told)});
    return next_id_++;
}

void DisplayWatch::unsubscribe(int subscription) {
    std::erase_if(subscribers_, [&](const Subscriber& s) { return s.id == subscription; });
}

void DisplayWatch::refresh_blur() {
    if (kwin_) kwin_->refresh();
}

void DisplayWatch::on_composited_changed(GdkScreen*, gpointer self) {
    auto* watch = static_cast<DisplayWatch*>(self);
    // KWin may have turned its compositing (and with it its effects) on or off.
    watch->refresh_blur();
    watch->probe();
}

void DisplayWatch::log_compositing(bool first) const {
    const bool on = capabilities_.composited;
    if (first)
        gesture::log_line(on ? "compositing manager: running; windows are transparent"
                             : "compositing manager: none; windows get an opaque backdrop");
    else
        gesture::log_line(on ? "compositing manager started; windows are transparent"
                             : "compositing manager gone; windows get an opaque backdrop");
}

void DisplayWatch::probe() {
    const bool was = capabilities_.composited;
    GdkScreen* screen = gdk_screen_get_default();
    capabilities_ =
        probe_display(screen, kwin_ ? kwin_->loaded() : std::nullopt,
                      read_session(screen ? gdk_screen_get_display(screen) : nullptr, globals_));
    publish_session(capabilities_.session);
    if (capabilities_.composited != was) log_compositing(false);
    // Each in its turn; a subscriber may come or go while the others are told.
    for (const DisplayListener who :
         {DisplayListener::windows, DisplayListener::glass, DisplayListener::pages}) {
        std::vector<int> ids;
        for (const Subscriber& s : subscribers_)
            if (s.who == who) ids.push_back(s.id);
        for (const int id : ids) {
            auto it = std::find_if(subscribers_.begin(), subscribers_.end(),
                                   [&](const Subscriber& s) { return s.id == id; });
            if (it == subscribers_.end()) continue;
            const Told told = it->told;
            told(capabilities_);
        }
    }
}

}  // namespace gyrolune::platform::linux_host
