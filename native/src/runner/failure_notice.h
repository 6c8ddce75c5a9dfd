// Failures that come after the overlay has left the screen (a lock that did not happen, a
// screenshot that failed or timed out): the dial's toast is gone with it, so they are told where
// the user sees them.
#pragma once

#include <string>

#include "app/handle.h"
#include "app/services.h"

namespace gyrolune::runner {

struct FailureNotice {
    std::string title;  // what did not happen: "锁不了屏幕"
    std::string line;   // why, or what the user can do
};

// Any thread. A desktop notification where a notification service answers on the session bus;
// otherwise the overlay shows it in the launch notice's place (on the main thread, and only while
// the overlay shows nothing). Each way is logged.
void tell_failure(app::AppHandle& app, const app::Services& services, const FailureNotice& notice);

}  // namespace gyrolune::runner
