// What the desktop portals answered on their offers, in one place: each portal's service tells its
// answer here as it has it (a late portal, one that left), and the display watcher, which keeps the
// session's record, is told of every change on the main loop. Read from any thread.
#pragma once

#include <functional>

#include "platform/session_offer.h"

namespace gyrolune::platform::linux_portal {

struct PortalAnswers {
    // The remote desktop portal offers a keyboard.
    PortalOffer remote_desktop_keys = PortalOffer::asking;
    // The global shortcuts portal answers.
    PortalOffer global_shortcuts = PortalOffer::asking;
    bool operator==(const PortalAnswers&) const = default;
};

// The session bus's portals' answers now.
PortalAnswers portal_answers();
// A service's new answer (any thread); the listener is told on the main loop when it changed
// anything.
void tell_remote_desktop_keys(PortalOffer offer);
void tell_global_shortcuts(PortalOffer offer);
// Main loop: the one listener (the display watcher), told after each change; empty lets go.
void on_portal_answers(std::function<void()> told);

}  // namespace gyrolune::platform::linux_portal
