// The application in front in a Wayland session: the compositor's list of toplevel windows where
// it tells it (wlroots), each window's application id matched to the installed entries as a
// window's hints are on X11. Elsewhere nothing is known, and the default dial serves.
#include <chrono>
#include <mutex>

#include "platform/linux/system/system_parts.h"
#include "platform/linux/wayland/foreign_toplevels.h"
#include "system/front.h"
#include "system/installed_apps.h"

namespace gyrolune::platform::linux_system {
namespace {

// An application id is the application's id where GTK set it ("org.gnome.Terminal") and often the
// program's name elsewhere ("foot", "firefox"): both ways of naming an entry are tried.
system::WindowHints hints_of(const std::string& app_id) {
    system::WindowHints hints;
    hints.gtk_application_id = app_id;
    hints.wm_instance = app_id;
    hints.wm_class = app_id;
    return hints;
}

class ToplevelFrontApp final : public FrontApp {
  public:
    ToplevelFrontApp(Apps& apps, std::unique_ptr<linux_wayland::ForeignToplevels> toplevels)
        : apps_(apps), toplevels_(std::move(toplevels)) {}

    std::optional<std::string> frontmost_bundle() override {
        const std::optional<std::string> app_id = toplevels_->active_app_id();
        if (!app_id) return std::nullopt;
        return system::resolve_desktop_id(hints_of(*app_id), index());
    }

    bool activate(const std::string& bundle_id) override {
        const system::AppIndex apps = index();
        return toplevels_->activate([&](const std::string& app_id) {
            const std::optional<std::string> id =
                system::resolve_desktop_id(hints_of(app_id), apps);
            return id && system::equals_ignoring_ascii_case(*id, bundle_id);
        });
    }

  private:
    // The installed entries, rescanned at most every few seconds (the wait loop looks every 15 ms).
    system::AppIndex index() {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        if (!scanned_ || now - scanned_at_ > std::chrono::seconds(3)) {
            index_ = system::build_app_index(apps_.environment());
            scanned_at_ = now;
            scanned_ = true;
        }
        return index_;
    }

    Apps& apps_;
    std::unique_ptr<linux_wayland::ForeignToplevels> toplevels_;
    std::mutex mutex_;
    bool scanned_ = false;
    std::chrono::steady_clock::time_point scanned_at_;
    system::AppIndex index_;
};

// Nothing tells the window in front: no application is ever found there.
class UnknownFrontApp final : public FrontApp {
  public:
    std::optional<std::string> frontmost_bundle() override { return std::nullopt; }
    bool activate(const std::string&) override { return false; }
};

}  // namespace

std::unique_ptr<FrontApp> make_wayland_front_app(Apps& apps) {
    if (auto toplevels = linux_wayland::ForeignToplevels::open())
        return std::make_unique<ToplevelFrontApp>(apps, std::move(toplevels));
    return make_unknown_front_app();
}

std::unique_ptr<FrontApp> make_unknown_front_app() {
    return std::make_unique<UnknownFrontApp>();
}

}  // namespace gyrolune::platform::linux_system
