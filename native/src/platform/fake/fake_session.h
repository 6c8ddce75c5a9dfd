// The desktop session for the core's tests: answers set by the test, every call counted.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/session.h"

namespace gyrolune::platform::fake {

class FakeSession : public Session {
  public:
    bool post_access = true;
    bool wayland = false;                   // a refusal of keys comes from a Wayland session
    std::optional<std::string> lock_error;  // set: lock_screen fails with it
    bool lock_available = true;
    bool capture_available = true;
    DesktopKind desktop = DesktopKind::x11;  // what desktop_kind() answers
    CaptureOutcome capture_answer{CaptureOutcome::Kind::saved,
                                  "file:///home/tester/Pictures/shot.png"};
    std::optional<std::string> notify_error;  // set: notify fails with it (no service answers)

    KeyAccess key_access() override;
    Status lock_screen() override;
    bool can_lock_screen() override { return lock_available; }
    bool can_capture_selection() override;
    DesktopKind desktop_kind() override { return desktop; }
    CaptureOutcome capture_selection() override;
    Status notify(const std::string& summary, const std::string& body) override;

    int locks() const;
    int captures() const;
    // Whether the overlay window was visible (per `probe`) at the moment of each lock or capture.
    std::function<bool()> probe;
    bool overlay_seen_visible() const;
    // Every notification asked for (summary, body), the failed ones too.
    std::vector<std::pair<std::string, std::string>> notices() const;

  private:
    mutable std::mutex mu_;
    int locks_ = 0;
    int captures_ = 0;
    bool seen_visible_ = false;
    std::vector<std::pair<std::string, std::string>> notices_;
    void note_visible();
};

}  // namespace gyrolune::platform::fake
