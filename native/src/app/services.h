// What the surfaces and the actions reach besides the application handle: the system services, the
// desktop session, and the native glass of the overlay. Process start fills it in once the platform
// exists, before the first command, shortcut press or menu click can use it.
#pragma once

#include <functional>
#include <string_view>

namespace gyrolune::platform {
class System;
class Session;
class FrontApp;
}  // namespace gyrolune::platform

namespace gyrolune::app {

struct Services {
    platform::System* system = nullptr;
    platform::Session* session = nullptr;
    // Removes every native glass view of a window; run on the main thread. Empty while the
    // platform has no native glass.
    std::function<void(std::string_view window)> clear_glass;

    // The services, or a fatal stop with a clear message when process start never set them.
    platform::System& system_services() const;
    platform::Session& desktop_session() const;
    platform::FrontApp& front_app() const;
};

}  // namespace gyrolune::app
