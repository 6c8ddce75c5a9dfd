// The system's open panel: choose one file or one folder.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "util/result.h"

namespace gyrolune::platform {

// The chosen path, none when the panel was cancelled, or an error text.
using PickDone = std::function<void(Result<std::optional<std::string>>)>;

class Picker {
  public:
    virtual ~Picker() = default;
    // Shows the panel and returns at once; `done` is called exactly once on the main thread when
    // the user answers (no nested main loop). Off the main thread `done` is called at once with
    // "选择面板只能在主线程打开".
    virtual void pick_path(PickDone done) = 0;
    // Brings the panel that is open to the front (above the settings window); nothing when none
    // is open. Main thread.
    virtual void present() = 0;
};

}  // namespace gyrolune::platform
