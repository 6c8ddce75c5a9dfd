#include "runner/failure_notice.h"

#include "log/log.h"
#include "platform/session.h"
#include "surfaces/launch_hud.h"
#include "text/utf8.h"

namespace gyrolune::runner {

void tell_failure(app::AppHandle& app, const app::Services& services, const FailureNotice& notice) {
    const Status notified = services.desktop_session().notify(notice.title, notice.line);
    if (notified.ok()) {
        gesture::log_line("failure told by a desktop notification: " + notice.title);
        return;
    }
    gesture::log_line("no desktop notification (" + utf8::escape_control(notified.error()) +
                      "); the overlay tells it");
    app.host().run_on_main([app, services, notice]() mutable {
        if (!surfaces::show_overlay_notice(app, services, notice.title, notice.line))
            gesture::log_line("overlay busy; the failure stays in the log: " + notice.title);
    });
}

}  // namespace gyrolune::runner
