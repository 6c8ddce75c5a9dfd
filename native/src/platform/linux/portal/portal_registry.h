// Telling the desktop portal who asks. A current portal (org.freedesktop.host.portal.Registry)
// refuses sessions to a program outside a sandbox unless it registered its app id first, on the
// same connection, before any request; an older portal has no such interface and learns nothing,
// which is fine. Each connection registers once; what waits for it is run once the portal
// answered (or did not in time), in the waiter's own thread-default main context.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

namespace gyrolune::platform::linux_portal {

inline constexpr const char* kRegistryInterface = "org.freedesktop.host.portal.Registry";

// The app id the portal is told (the bundle identifier); "" registers nothing. Set before the
// first request.
void set_host_app_id(std::string app_id);

// Runs `then` once `bus` has registered the app id, or the portal said it has no registry or
// refused, or did not answer in time; at once when that is already so or there is no app id.
void after_registration(GDBusConnection* bus, std::function<void()> then);

}  // namespace gyrolune::platform::linux_portal
