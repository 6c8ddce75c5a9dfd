#include "runner/run_session.h"

#include "log/log.h"
#include "platform/session.h"
#include "runner/failure_notice.h"
#include "runner/run_texts.h"
#include "runner/run_threads.h"
#include "surfaces/surfaces.h"
#include "text/utf8.h"

namespace gyrolune::runner {

void clear_overlay_for_session(app::AppHandle& app, const app::Services& services) {
    (void)surfaces::hand_focus_back(app, services);
    // The ink overlay or the launch notice would be captured too, or cover the locker.
    if (surfaces::window_exists(app, platform::kMainWindow) &&
        app.host().is_visible(platform::kMainWindow)) {
        surfaces::hide_window(app, services, platform::kMainWindow);
    }
}

Outcome run_lock_screen(app::AppHandle& app, const app::Services& services) {
    platform::Session& session = services.desktop_session();
    // Refused while the dial is still up, so that the user reads why in its toast.
    if (!session.can_lock_screen())
        return fail(std::string(run_text::no_lock_service(session.desktop_kind())));
    clear_overlay_for_session(app, services);
    const Status locked = session.lock_screen();
    if (!locked.ok()) {
        gesture::log_line("lock FAILED: " + utf8::escape_control(locked.error()));
        // The overlay and its toast are gone: say it where the user looks.
        tell_failure(app, services,
                     {std::string(run_text::kCannotLock), std::string(run_text::kLockFailedLine)});
        return fail(std::string(run_text::kCannotLock));
    }
    return std::string(run_text::kOk);
}

Outcome run_screenshot(app::AppHandle& app, const app::Services& services) {
    platform::Session& session = services.desktop_session();
    if (!session.can_capture_selection())
        return fail(std::string(run_text::no_screenshot_tool(session.desktop_kind())));
    clear_overlay_for_session(app, services);
    platform::Clock& clock = app.platform.clock();
    app.platform.executor().spawn([&session, &clock, app, services]() mutable {
        capture_selection_when_ready(session, clock, [&](const FailureNotice& notice) {
            tell_failure(app, services, notice);
        });
    });
    return std::string(run_text::kScreenshotStarted);
}

}  // namespace gyrolune::runner
