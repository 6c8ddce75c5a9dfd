// The listening watcher: a small thread that notices when the stroke listener starts or stops
// listening and has the menu-bar item's status refreshed.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>

#include "app/handle.h"
#include "gesture/stroke_dispatch.h"

namespace gyrolune::gesture {

inline constexpr std::chrono::milliseconds kWatchFirstDelay{400};
inline constexpr std::chrono::seconds kWatchInterval{3};

// Main thread: shows the listening value in the menu-bar item.
using TrayRefresh = std::function<void(app::AppHandle&, bool listening)>;

// One check: when TrayStatus is registered and shows another value than `listening`, stores it,
// logs "gesture listening changed -> true|false" and hands `refresh` to the main thread.
void check_gesture_listening(app::AppHandle& app, bool listening, const TrayRefresh& refresh,
                             const LineSink& log);

// The watcher's body: a check of LISTENING 0.4 s after the start and every 3 s after that, on the
// application's clock, until `stop` is requested (never, in the running application).
void gesture_listening_watcher(app::AppHandle app, TrayRefresh refresh, LineSink log,
                               std::stop_token stop = {});

// Starts the watcher thread (detached); called once by setup. `log` empty: the app log.
void watch_gesture_listening(app::AppHandle app, TrayRefresh refresh, LineSink log = {});

}  // namespace gyrolune::gesture
