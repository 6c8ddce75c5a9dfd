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

// logind's Session.Lock for this process's session (XDG_SESSION_ID, else the caller's "auto").
Status lock_with_logind();
// org.freedesktop.ScreenSaver.Lock on the session bus.
Status lock_with_screensaver();
// `xdg-screensaver lock`.
Status lock_with_xdg_screensaver(ToolRunner& tools);

// What asking the screenshot portal came to: a picture, a failure the user should not see twice
// (a cancel included), or no portal to ask (the tools are tried next).
struct PortalCapture {
    enum class State { saved, failed, unavailable } state = State::unavailable;
    std::string text;  // the picture's URI, or why the portal could not be used
};
PortalCapture capture_with_portal();
// Whether `name` has an owner on the bus, or can be started there.
bool bus_name_available(GBusType type, const char* name);
// Whether the screenshot portal runs or can be started on the session bus.
bool portal_available();

// One known screenshot tool: its argv for a region picked by the user and saved to `file` (a tool
// that names its own file ignores it).
struct CaptureTool {
    std::string name;
    std::vector<std::string> (*argv)(const std::string& file);
};
const std::vector<CaptureTool>& capture_tools();
// The tools of the list that are on the search path, in list order.
std::vector<const CaptureTool*> installed_capture_tools();
// Tries the installed tools in order: the first that starts decides (a cancel included). Tools
// that take a file name save into `folder` (created when it is missing).
Result<std::string> capture_with_tools(ToolRunner& tools, const std::string& folder);

// "{folder}/截图 2025-01-31 09.05.07.png", or with " 2", " 3", ... before ".png" when that name is
// taken.
std::string new_capture_path(const std::string& folder);

}  // namespace gyrolune::platform::linux_session
