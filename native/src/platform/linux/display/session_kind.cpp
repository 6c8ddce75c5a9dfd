#include "platform/linux/display/session_kind.h"

#include <cstdlib>
#include <string_view>

namespace gyrolune::platform::linux_host {

bool wayland_session() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    if (type != nullptr && std::string_view(type) == "wayland") return true;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && *wayland != '\0';
}

}  // namespace gyrolune::platform::linux_host
