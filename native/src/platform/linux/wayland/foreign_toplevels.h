// The windows of every application in a Wayland session, as wlroots compositors tell them
// (zwlr_foreign_toplevel_manager_v1): each window's application id and whether it is the active
// one, and asking for one to be activated. On a connection of its own; thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace gyrolune::platform::linux_wayland {

class ForeignToplevels {
  public:
    // Null when there is no compositor or it does not tell other applications' windows.
    static std::unique_ptr<ForeignToplevels> open(const char* display = nullptr);
    ~ForeignToplevels();
    ForeignToplevels(const ForeignToplevels&) = delete;
    ForeignToplevels& operator=(const ForeignToplevels&) = delete;

    // The application id of the active window, after taking in what the compositor said since the
    // last call; none when no window is active or it has no id.
    std::optional<std::string> active_app_id();
    // Asks the compositor to activate the most recently listed window whose application id
    // `matches`; false when none does or the connection is gone.
    bool activate(const std::function<bool(const std::string& app_id)>& matches);

    struct Parts;

  private:
    explicit ForeignToplevels(std::unique_ptr<Parts> parts);
    std::mutex mu_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace gyrolune::platform::linux_wayland
