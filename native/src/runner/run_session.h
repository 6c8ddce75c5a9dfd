// "sys.lock" and "sys.screenshot": desktop services of the session, run after the overlay has left
// the screen (the dial's focus goes back to the application it covered, as for key combinations).
#pragma once

#include "runner/run_action.h"

namespace gyrolune::runner {

// Locks the screen: "ok", or "锁不了屏幕" (the reason goes to the app log, and the user is told by
// tell_failure, since the overlay has already left the screen); "锁不了屏幕：找不到锁屏服务（…）",
// naming what would lock on this desktop, when the session has no way to lock (then nothing was
// hidden).
Outcome run_lock_screen(app::AppHandle& app, const app::Services& services);

// Starts the capture of a selection on a worker: "screenshot started", or
// "截不了图：找不到截图工具（…）", naming what this desktop needs, when the session has no way to
// capture (then nothing was hidden).
// A capture that fails or times out later is told by tell_failure; a cancelled one only logged.
Outcome run_screenshot(app::AppHandle& app, const app::Services& services);

// Takes the overlay off the screen, whatever it shows, giving the dial's focus back first.
void clear_overlay_for_session(app::AppHandle& app, const app::Services& services);

}  // namespace gyrolune::runner
