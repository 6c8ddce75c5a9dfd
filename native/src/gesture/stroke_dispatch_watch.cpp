#include "gesture/stroke_dispatch_watch.h"

#include <string>

#include "gesture/listening.h"
#include "log/log.h"

namespace gyrolune::gesture {

void check_gesture_listening(app::AppHandle& app, bool listening, const TrayRefresh& refresh,
                             const LineSink& log) {
    app::TrayStatus* tray = app.state.tray_status();
    if (tray == nullptr) return;
    if (tray->listening.exchange(listening) == listening) return;
    const std::string line =
        std::string("gesture listening changed -> ") + (listening ? "true" : "false");
    if (log) {
        log(line);
    } else {
        log_line(line);
    }
    if (refresh) {
        app.host().run_on_main([app, refresh, listening]() mutable { refresh(app, listening); });
    }
}

void gesture_listening_watcher(app::AppHandle app, TrayRefresh refresh, LineSink log,
                               std::stop_token stop) {
    platform::Clock& clock = app.platform.clock();
    clock.sleep_for(kWatchFirstDelay);
    while (!stop.stop_requested()) {
        check_gesture_listening(app, LISTENING.load(), refresh, log);
        clock.sleep_for(kWatchInterval);
    }
}

void watch_gesture_listening(app::AppHandle app, TrayRefresh refresh, LineSink log) {
    spawn_detached([app, refresh = std::move(refresh), log = std::move(log)]() mutable {
        gesture_listening_watcher(app, std::move(refresh), std::move(log));
    });
}

}  // namespace gyrolune::gesture
