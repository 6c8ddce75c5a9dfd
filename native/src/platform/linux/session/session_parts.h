// The Linux session, one concern per file (session_*.cpp): locking the screen, capturing a
// selection, and the session object that puts them together.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/session.h"
#include "platform/tools.h"

namespace gyrolune::platform::linux_session {

inline constexpr std::chrono::milliseconds kBusCallLimit{2000};
inline constexpr std::chrono::milliseconds kLockToolLimit{5000};
// How long a user may take to pick the region.
inline constexpr std::chrono::milliseconds kCaptureLimit{120'000};
// How long a tool may take to save a region picked already.
inline constexpr std::chrono::milliseconds kRegionSaveLimit{10'000};

// Locks the screen the way this session allows: logind's Session.Lock, then the screen saver
// service, then xdg-screensaver; but in a Wayland session without a screen saver of its desktop's
// own (on the session bus), `swaylock -f` alone, since nothing tells whether anybody answers
// logind's Lock there. The error names every way tried.
Status lock_session(ToolRunner& tools);
// Whether lock_session has a way to lock: logind, the screen saver service, or xdg-screensaver with
// a locker behind it; in a Wayland session without a screen saver of its desktop's own, swaylock
// on the search path.
bool session_can_lock();
// `swaylock -f`: succeeds once the session is locked.
Status lock_with_swaylock(ToolRunner& tools);
// logind's Session.Lock for this process's session (XDG_SESSION_ID, else the caller's "auto").
Status lock_with_logind();
// org.freedesktop.ScreenSaver.Lock on the session bus.
Status lock_with_screensaver();
// `xdg-screensaver lock`.
Status lock_with_xdg_screensaver(ToolRunner& tools);
// Whether `xdg-screensaver lock` has something to lock with: it is on the search path and a locker
// it hands the lock to runs (xscreensaver, xautolock, or the GNOME, MATE or Cinnamon screen saver
// on the session bus). On any other desktop the tool answers that it cannot lock.
bool xdg_screensaver_can_lock();

// A desktop notification through org.freedesktop.Notifications on the session bus.
Status notify_desktop(const std::string& summary, const std::string& body);

// What asking the screenshot portal came to: an outcome that ends the capture (a picture, a
// cancel, no answer in time, a failure), or no portal to ask (the tools are tried next).
struct PortalCapture {
    bool answered = false;
    CaptureOutcome outcome;  // when answered; else `text` says why the portal could not be used
    std::string text;
};
PortalCapture capture_with_portal();
// Whether `name` has an owner on the bus, or can be started there.
bool bus_name_available(GBusType type, const char* name);
// Whether `name` has an owner on the bus now.
bool bus_name_has_owner(GBusType type, const char* name);
// Whether the screenshot portal runs or can be started on the session bus.
bool portal_available();

// One known screenshot tool: its argv for a region picked by the user and saved to `file` (a tool
// that names its own file ignores it). A tool with a picker saves the region the picker printed
// (`region`, "X,Y WxH"); the others let the user pick it themselves.
struct CaptureTool {
    // Where it can take a picture: an X11 tool reads the X server's root window, which in a
    // Wayland session is XWayland's (black or empty); a Wayland one reads the outputs through
    // wlroots' screen copying, where the compositor offers it; `any` asks its desktop's shell.
    enum class Session { x11, wayland, any };
    std::string name;
    std::vector<std::string> (*argv)(const std::string& file, const std::string& region);
    bool saves_to_file = true;  // false: the tool picks the place itself
    Session session = Session::x11;
    std::vector<std::string> picker;  // run first when not empty
};
const std::vector<CaptureTool>& capture_tools();
// The tools of the list that are on the search path (their pickers too) and work in this session,
// in list order: in a Wayland session gnome-screenshot, spectacle, and grim with slurp where the
// compositor offers wlroots' screen copying; never an X11 tool there.
std::vector<const CaptureTool*> installed_capture_tools();
// Tries the installed tools in order: the first that starts decides (a cancel included). Tools
// that take a file name save into `folder` (created when it is missing). A tool (or picker) that
// ends saying the selection was cancelled or aborted, a picker that prints no region, or a tool
// told where to save that ends well without saving there, was cancelled by the user.
CaptureOutcome capture_with_tools(ToolRunner& tools, const std::string& folder);

// Which desktop this is for the refusals' texts: X11 unless a Wayland session; there wlroots'
// where the compositor offers its screen copying, else KDE Plasma or GNOME by
// XDG_CURRENT_DESKTOP, else another.
DesktopKind session_desktop_kind();

// "{folder}/截图 2025-01-31 09.05.07.png", or with " 2", " 3", ... before ".png" when that name is
// taken.
std::string new_capture_path(const std::string& folder);

}  // namespace gyrolune::platform::linux_session
