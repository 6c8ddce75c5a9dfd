// A call to a desktop portal that answers through a Request object: the Response signal is
// subscribed before the call (at the path the handle token makes), and handed to `done` on the
// main loop with the response code (0: done, 1: cancelled by the user, 2: failed) and the results.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

namespace gyrolune::platform::linux_portal {

inline constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

using ResponseHandler = std::function<void(guint32 code, GVariant* results)>;

// Calls `method` of `interface` with `parameters` (a floating tuple whose last member is the
// options dictionary, built by the caller with `token` as its "handle_token"). A call the portal
// refuses outright answers code 2 with null results.
void call_with_request(GDBusConnection* bus, const char* interface, const char* method,
                       GVariant* parameters, const std::string& token, ResponseHandler done);

// A fresh handle token ("gyrolune1", "gyrolune2", ...).
std::string next_token();

}  // namespace gyrolune::platform::linux_portal
