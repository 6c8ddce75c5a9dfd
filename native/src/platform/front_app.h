// The application in front, and bringing a running application to the front. Applications are named
// by their desktop id ("org.gnome.Terminal.desktop"), resolved by system/desktop_id.h.
#pragma once

#include <optional>
#include <string>

namespace gyrolune::platform {

class FrontApp {
  public:
    virtual ~FrontApp() = default;
    // The desktop id of the application owning the active window; none when there is no active
    // window, it cannot be identified, or it belongs to this process. Callable from any thread.
    virtual std::optional<std::string> frontmost_bundle() = 0;
    // Asks the window manager to activate a window of the first running application with this
    // desktop id (ASCII case ignored). False when no such application runs or the request could not
    // be sent.
    virtual bool activate(const std::string& bundle_id) = 0;
};

}  // namespace gyrolune::platform
