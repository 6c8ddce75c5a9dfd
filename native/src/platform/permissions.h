// The two permissions the gestures and the actions depend on, as the desktop grants them, and the
// place where each is managed.
//
// On X11 there is nothing to grant: "accessibility" (posting keys into other applications) is the
// XTEST extension being there, "input monitoring" (listening to system-wide input) is XInput 2.0 or
// later; under a Wayland session neither is possible. The prompts do nothing there, and there is no
// settings pane to open. A Wayland session has its own means for some of it (SessionFacts).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "util/result.h"

namespace gyrolune::platform {

// What the desktop session lets the application reach beyond the two permissions.
struct SessionFacts {
    // A Wayland session: no application sees the input over other applications' windows.
    bool wayland = false;
    // How keys are posted into other applications: "xtest", "virtual-keyboard",
    // "remote-desktop", or "none".
    std::string keys = "xtest";
    // Whether the application in front can be known (per-app dials, focus given back).
    bool front_app = true;
    bool operator==(const SessionFacts&) const = default;
};

class Permissions {
  public:
    virtual ~Permissions() = default;
    // Read afresh at every call; neither shows a prompt. Main thread.
    virtual bool accessibility() = 0;
    virtual bool input_monitoring() = 0;
    // Ask the user to grant the permission (the system's own prompt); the answer is not awaited.
    virtual void request_accessibility() = 0;
    virtual void request_input_monitoring() = 0;
    // Opens where the permission of `kind` ("accessibility", "input-monitoring" or "login-items")
    // is managed; the error is the reason nothing was opened.
    virtual Status open_settings(std::string_view kind) = 0;
    // Read afresh at every call. Main thread.
    virtual SessionFacts session_facts() { return {}; }
};

// The real one (Linux: the X server's extensions on the display of DISPLAY).
std::unique_ptr<Permissions> build_permissions();

}  // namespace gyrolune::platform
