// The desktop session: whether key events may be posted into it, locking the screen and capturing a
// selection of the screen. On X11 these are desktop services (the session manager, the screen
// saver, the screenshot portal), not key combinations.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "util/result.h"

namespace gyrolune::platform {

class ToolRunner;

// How capturing a selection ended. A cancel by the user is no failure: nobody is told of it.
struct CaptureOutcome {
    enum class Kind { saved, cancelled, timed_out, failed };
    Kind kind = Kind::failed;
    // saved: where the picture went (a URI or a path, or the tool's name when the tool chose the
    // place); otherwise what the service or the tool said, for the log.
    std::string text;
};

// Whether key events posted by this application reach the other applications of the session, and
// when they do not, which kind of session keeps them out (each has its own reason to tell).
enum class KeyAccess {
    allowed,
    // X11 without the XTEST extension.
    refused_x11,
    // A Wayland session whose compositor offers neither a virtual keyboard nor the remote desktop
    // portal's keyboard (XTEST through XWayland would reach the X clients alone).
    refused_wayland,
};

// Which desktop this is, as far as a refusal that names the missing locker or screenshot tool
// needs to know: an X11 session, or a Wayland one by what its compositor lets a tool do there
// (wlroots' screen copying for grim; KDE Plasma's and GNOME's own screenshot tools; none).
enum class DesktopKind { x11, wlroots, plasma, gnome, other_wayland };

class Session {
  public:
    virtual ~Session() = default;

    // Main thread.
    virtual KeyAccess key_access() = 0;
    bool can_post_keys() { return key_access() == KeyAccess::allowed; }

    // Locks the screen: the session manager first, then the screen saver service, then the
    // desktop's own locking tool. Returns once one of them accepted (each is given a short time
    // limit); the error is the reason the last one gave. Main thread.
    virtual Status lock_screen() = 0;

    // Whether some way of locking exists: the session manager or the screen saver service on its
    // bus, or the desktop's locking tool where it has a locker to hand the lock to (a tool on the
    // search path with nothing behind it cannot lock); in a Wayland session whose desktop has no
    // screen saver of its own, only a locker of the compositor's (swaylock). Quick; main thread.
    virtual bool can_lock_screen() = 0;

    // Whether some way of capturing a selection exists (the screenshot portal, or one of the known
    // tools on the search path that works in this session). Quick; main thread.
    virtual bool can_capture_selection() = 0;

    // Which desktop this is, for the refusals above (see DesktopKind). Quick; main thread.
    virtual DesktopKind desktop_kind() = 0;

    // Lets the user pick a region of the screen and saves it: the screenshot portal first, then the
    // first known tool found on the search path that works in this session. Blocks until the
    // capture ended, so it runs on a worker thread; touches no window.
    virtual CaptureOutcome capture_selection() = 0;

    // Shows a desktop notification (the session bus's notification service) with a summary and a
    // body. Fails when no service answers. Any thread; blocks for at most a couple of seconds.
    virtual Status notify(const std::string& summary, const std::string& body) = 0;
};

// Where a capture made by a screenshot tool is saved: the user's pictures folder, or the reason
// there is none. Asked at each capture, on the capturing thread.
using PicturesFolder = std::function<Result<std::string>()>;

// The real session (Linux: logind, org.freedesktop.ScreenSaver, xdg-screensaver, the desktop
// portal and the known screenshot tools, run through `tools`, saving into `pictures`). `tools` must
// outlive the session.
std::unique_ptr<Session> build_session(ToolRunner& tools, PicturesFolder pictures);

}  // namespace gyrolune::platform
