// Posting keys in a Wayland session through the desktop portal's remote desktop
// (org.freedesktop.portal.RemoteDesktop), where the compositor has no virtual keyboard (GNOME, KDE
// Plasma). A session asks for the keyboard alone, to be kept until the user revokes it
// (persist_mode 2): the desktop shows its consent dialog once, and the restore token that Start
// hands back (a fresh one each time) is kept in a file of the app's own state, so a later session
// is granted without asking. The open session is reused while it lives; when the desktop closes it,
// the portal goes or a call fails, the next key opens a new one with the stored token.
//
// The handshake (CreateSession, SelectDevices, Start) runs on the main loop, answered through
// Request objects, so a consent dialog left open never blocks the main thread; a key posted
// meanwhile waits for the answer up to a limit, then fails with a text that says why.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "util/result.h"

namespace gyrolune::platform::linux_portal {

inline constexpr const char* kRemoteDesktopInterface = "org.freedesktop.portal.RemoteDesktop";
inline constexpr unsigned kKeyboardDevice = 1;  // AvailableDeviceTypes, SelectDevices' types
inline constexpr unsigned kPersistUntilRevoked = 2;

// Where the restore token is kept: remote-desktop.token in the app's state folder (beside the
// log); "" without a home folder.
std::string default_restore_token_path();

class RemoteDesktopKeys {
  public:
    // `bus` is held; `token_path` "" keeps no token. The main loop of the default main context
    // runs the handshake.
    RemoteDesktopKeys(GDBusConnection* bus, std::string token_path,
                      std::chrono::milliseconds consent_limit = std::chrono::seconds(30));
    ~RemoteDesktopKeys();
    RemoteDesktopKeys(const RemoteDesktopKeys&) = delete;
    RemoteDesktopKeys& operator=(const RemoteDesktopKeys&) = delete;

    // The modifiers down in order, the key down and up, the modifiers up in reverse; every key
    // that went down is released. Evdev key codes. Without an open session one is opened first,
    // and the call waits for it up to the consent limit; a refusal, a portal that went away or a
    // limit reached fails with its text, and the next call asks again. Waiting needs the main loop
    // to run elsewhere: on the main thread only `ready()` sessions may be posted to.
    Status post(const std::vector<unsigned>& modifiers, unsigned key);

    // A session is open: post() answers without waiting for the desktop.
    bool ready() const;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace gyrolune::platform::linux_portal
