// The system services the actions use: opening things, sound, keys and brightness, the front
// application, command-line tools, installed applications, the file picker, watching files and the
// home folder.
// The rules that need no operating system (volume steps, shortcut lists, "~" expansion, application
// scanning and naming, waiting for an application) are core functions in system/.
#pragma once

#include <memory>
#include <string>

#include "platform/apps.h"
#include "platform/audio.h"
#include "platform/file_watch.h"
#include "platform/front_app.h"
#include "platform/keys.h"
#include "platform/opener.h"
#include "platform/picker.h"
#include "platform/tools.h"

namespace gyrolune::platform {

class System {
  public:
    virtual ~System() = default;
    virtual Opener& opener() = 0;
    virtual Audio& audio() = 0;
    virtual Keys& keys() = 0;
    virtual FrontApp& front_app() = 0;
    virtual ToolRunner& tools() = 0;
    virtual Apps& apps() = 0;
    virtual Picker& picker() = 0;
    virtual FileWatcher& files() = 0;
    // The user's home folder from the user database, else HOME; the empty text when neither gives a
    // valid UTF-8 text. Any thread.
    virtual std::string real_home() = 0;
    // The text of the user's user-dirs.dirs (in XDG_CONFIG_HOME, else ~/.config), which names the
    // desktop, downloads and documents folders; the empty text when there is none. Any thread.
    virtual std::string user_dirs_text() = 0;
};

// The real services (Linux: GIO, libpulse, XTest, EWMH, GTK). Build it on the main thread, after
// the host has initialised GTK.
std::unique_ptr<System> build_system();

}  // namespace gyrolune::platform
