// The Linux system services, one part per file (system_*.cpp), put together by system_factory.cpp.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/linux/base/handles.h"
#include "platform/session_offer.h"
#include "platform/system.h"

typedef struct _GDesktopAppInfo GDesktopAppInfo;

namespace gyrolune::platform::linux_system {

// getpwuid_r of the real user, else HOME; "" when neither is a non-empty UTF-8 text.
std::string real_home();

// The text of XDG_CONFIG_HOME's (or the real home's .config) user-dirs.dirs; "" when unreadable.
std::string user_dirs_text();

// XDG_DATA_HOME (or the home's .local/share) and XDG_DATA_DIRS, each with "/applications"; entries
// read by GIO (load_launchable_entry).
std::unique_ptr<Apps> make_apps();

// The entry at `path` as GIO launches it: null when it is no regular file under the entry size
// cap, GLib cannot parse it, GIO would not launch it (TryExec or Exec missing, no application) or
// it is Hidden. Where the file lies is the caller's to check.
handle::Object<GDesktopAppInfo> load_launchable_entry(const std::string& path);

// libpulse: the default sink of the sound server (PipeWire's pulse server included).
std::unique_ptr<Audio> make_audio();

// GIO default handlers; launches entries only from the application folders of `apps`.
// `main_thread` is where GDK may be used for launch contexts.
std::unique_ptr<Opener> make_opener(Apps& apps, std::thread::id main_thread);

// The entry the built-in browser opens: the https handler's entry file, else the stock browser's.
std::string browser_entry(const std::optional<std::string>& https_handler_entry);

// XTest on a display connection of the calling thread.
std::unique_ptr<Keys> make_keys();

// A Wayland session's keys by the session's key route: the compositor's virtual keyboard, else the
// remote desktop portal's keyboard where it answers that it offers one (also one that comes
// later), else refused; `x11` answers the held modifiers.
std::unique_ptr<Keys> make_wayland_keys(std::unique_ptr<Keys> x11, KeyRoute route);

// A Wayland session's front application: the compositor's toplevel list (none ever where it
// cannot be read).
std::unique_ptr<FrontApp> make_wayland_front_app(Apps& apps);
// No way to tell the application in front: none is ever found there.
std::unique_ptr<FrontApp> make_unknown_front_app();

// EWMH through an XCB connection of the calling thread; windows are matched to the entries of
// `apps`.
std::unique_ptr<FrontApp> make_front_app(Apps& apps);

// posix_spawnp with pipes and a time limit.
std::unique_ptr<ToolRunner> make_tool_runner();

// GIO file monitors, reporting on the main context.
std::unique_ptr<FileWatcher> make_file_watcher();

// GtkFileChooserDialog, answered from its response signal.
std::unique_ptr<Picker> make_picker(std::thread::id main_thread);

}  // namespace gyrolune::platform::linux_system
