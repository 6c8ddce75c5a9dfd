// Whether the desktop portal's remote desktop offers a keyboard (its AvailableDeviceTypes property
// includes one), asked without blocking anyone and kept. A portal that D-Bus starts on first use
// may take seconds to answer, so the question waits up to five seconds on the main loop, and once
// more when the portal's name is on the bus by then (still starting). The answer is asked again
// when the name comes on the bus (a portal that started after the answer, or one that left and
// returned) and when it leaves (where nothing takes its place the answer becomes "absent").
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <memory>

namespace gyrolune::platform::linux_portal {

enum class KeyboardOffer { asking, offered, absent };

class RemoteDesktopOffer {
  public:
    // Asks the portal on `bus` (held; null: the answer is "absent" at once). The question and the
    // name watch run on the main loop of the default main context, from its next turn.
    explicit RemoteDesktopOffer(GDBusConnection* bus,
                                std::chrono::milliseconds ask_limit = std::chrono::seconds(5));
    ~RemoteDesktopOffer();
    RemoteDesktopOffer(const RemoteDesktopOffer&) = delete;
    RemoteDesktopOffer& operator=(const RemoteDesktopOffer&) = delete;

    // Any thread, at once: the answer kept, or `asking` while the portal has not answered.
    KeyboardOffer now();
    // The answer, waiting for it up to `limit` while it is being asked; on the main loop's own
    // thread (which answers the question), or while no thread runs the loop, it never waits.
    KeyboardOffer await(std::chrono::milliseconds limit);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

// The session bus's, made on first use and kept for the whole run (the keys service, the
// permission rows and the session's key access share one answer).
RemoteDesktopOffer& session_remote_desktop_offer();

}  // namespace gyrolune::platform::linux_portal
