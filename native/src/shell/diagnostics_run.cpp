// The diagnostic run: GYROLUNE_DEBUG_RUN runs a list of actions after start and logs an
// environment report and each outcome.
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

#include "log/log.h"
#include "platform/session.h"
#include "platform/system.h"
#include "runner/run_action.h"
#include "shell/diagnostics.h"
#include "system/front.h"
#include "system/installed_apps.h"
#include "system/shortcuts.h"
#include "text/utf8.h"

namespace gyrolune::shell {
namespace {

const char* yes_no(bool b) {
    return b ? "true" : "false";
}

std::optional<std::string> env_text(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !utf8::is_valid(value)) return std::nullopt;
    return std::string(value);
}

// Runs `task` on the main thread and waits for its value; none when the task was dropped unrun.
template <class T>
std::optional<T> on_main_and_wait(platform::Host& host, std::function<T()> task) {
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    host.run_on_main([promise, task = std::move(task)] { promise->set_value(task()); });
    promise.reset();
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return std::nullopt;  // the main thread dropped the task without running it
    }
}

template <class F>
void for_each_action(std::string_view value, F&& f) {
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t comma = value.find(',', start);
        if (comma == std::string_view::npos) comma = value.size();
        const std::string_view entry = utf8::trim(value.substr(start, comma - start));
        if (!entry.empty()) f(entry);
        start = comma + 1;
    }
}

}  // namespace

std::string debug_report_line(app::AppHandle& app, const app::Services& services) {
    platform::System& sys = services.system_services();
    const std::string home = sys.real_home();
    const std::string env_home = env_text("HOME").value_or("");
    const bool sandboxed = std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr;
    const std::size_t apps = system::installed_apps(sys.apps()).size();
    const std::optional<std::string> front = system::frontmost_app_bundle(
        sys.front_app(), system::own_desktop_id(app.manifest.bundle_id));
    platform::Session& session = services.desktop_session();
    const bool post_events = on_main_and_wait<bool>(app.host(), [&session] {
                                 return session.can_post_keys();
                             }).value_or(false);
    const Result<std::vector<std::string>> shortcuts = system::list_shortcuts(sys.tools());

    std::string line = "debug run: home=" + home + " env_home=" + env_home +
                       " sandboxed=" + yes_no(sandboxed) + " apps=" + std::to_string(apps) +
                       " front=";
    line += front ? "Some(" + log::quoted(*front) + ")" : std::string("None");
    line += std::string(" post_events=") + yes_no(post_events) + " shortcuts=";
    line += shortcuts.ok() ? "Ok(" + std::to_string(shortcuts->size()) + ")"
                           : "Err(" + log::quoted(shortcuts.error()) + ")";
    return line;
}

void debug_run_actions(app::AppHandle app, const app::Services& services, std::string value) {
    platform::Clock& clock = app.platform.clock();
    clock.sleep_for(kDebugRunDelay);
    gesture::log_line(debug_report_line(app, services));
    for_each_action(value, [&](std::string_view entry) {
        // Actions drive windows and views, so each runs on the main thread; this thread only waits.
        const std::optional<runner::Outcome> outcome = on_main_and_wait<runner::Outcome>(
            app.host(), [app, &services, id = std::string(entry)]() mutable {
                return runner::execute_action(app, services, id);
            });
        if (!outcome) {
            gesture::log_line("debug run: no answer");
        } else if (outcome->ok()) {
            gesture::log_line("debug run: ok " + outcome->value());
        } else {
            gesture::log_line("debug run: FAILED " + std::string(entry) + ": " + outcome->error());
        }
        clock.sleep_for(kDebugRunPause);
    });
    gesture::log_line("debug run: done");
}

void debug_run(app::AppHandle& app, const app::Services& services) {
    std::optional<std::string> value = env_text(std::string(kDebugRunVariable).c_str());
    if (!value) return;
    app.platform.executor().spawn(
        [app, &services, value = std::move(*value)] { debug_run_actions(app, services, value); });
}

}  // namespace gyrolune::shell
