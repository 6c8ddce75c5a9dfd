#include "shell/start.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>

#include "app/dispatcher.h"
#include "app/state.h"
#include "util/file_io.h"

namespace gyrolune::shell {
namespace {

[[noreturn]] void missing(const char* what) {
    std::fprintf(stderr, "GyroLune: start was given no %s\n", what);
    std::abort();
}

// The composition is a programming matter: a hook left out stops the process before it starts.
void require_hooks(const Startup& startup) {
    if (!startup.build_context) missing("context builder");
    if (!startup.build_application) missing("application builder");
    if (!startup.setup) missing("setup routine");
    if (!startup.register_commands) missing("command registry");
    if (!startup.toggle_overlay) missing("overlay toggle");
    if (!startup.on_menu_event) missing("menu handler");
    if (!startup.on_window_close) missing("window-close handler");
    if (!startup.on_reopen) missing("reopen handler");
}

void print_error(const std::string& line) {
    std::fputs(("GyroLune: " + line + "\n").c_str(), stderr);
    std::fflush(stderr);
}

void* thread_main(void* arg) {
    (*static_cast<std::function<void()>*>(arg))();
    return nullptr;
}

// Puts every handler on the freshly built application. The platform builds the application in one
// step from the context, so this is the first moment they can be installed; the loop has not run
// yet, so no event can come before them.
void install_handlers(app::AppHandle& app, const Startup& startup, const app::CommandTable& table) {
    platform::Application& platform = app.platform;
    OverlayToggle toggle = startup.toggle_overlay;
    platform.shortcut().set_handler([&app, toggle](const platform::Accelerator& accelerator,
                                                   platform::KeyState state,
                                                   unsigned long event_time) {
        on_summon_shortcut(app, toggle, accelerator, state, event_time);
    });
    platform.shortcut().set_route_handler([&app] { on_summon_route_changed(app); });
    platform.host().set_command_handler(app::make_command_handler(table, app));
    platform.host().set_menu_handler(
        [&app, handler = startup.on_menu_event](const std::string& id) { handler(app, id); });
    platform.host().set_close_handler([&app, handler = startup.on_window_close](
                                          const std::string& window) { handler(app, window); });
    platform.host().set_reopen_handler([&app, handler = startup.on_reopen] { handler(app); });
    if (startup.on_request) {
        platform.set_request_handler(
            [&app, handler = startup.on_request](const std::string& name) { handler(app, name); });
    }
}

}  // namespace

Status run_on_sized_thread(std::size_t stack_bytes, std::function<void()> body) {
    pthread_attr_t attr;
    int rc = pthread_attr_init(&attr);
    if (rc != 0) return fail(util::os_error_text(rc));
    rc = pthread_attr_setstacksize(&attr, stack_bytes);
    pthread_t thread{};
    if (rc == 0) rc = pthread_create(&thread, &attr, thread_main, &body);
    pthread_attr_destroy(&attr);
    if (rc != 0) return fail(util::os_error_text(rc));
    pthread_join(thread, nullptr);
    return ok_status();
}

int run_gyrolune(Startup startup) {
    require_hooks(startup);
    const auto finish = [&startup](int code) {
        if (startup.exit_process) startup.exit_process(code);
        return code;
    };

    // The managed records, with their initial values, before anything can ask for them.
    app::AppState state;

    app::CommandTable table;
    startup.register_commands(table);

    // The context is built on a thread of its own with a large stack; main waits for it.
    std::optional<Result<platform::Manifest>> context;
    const SizedThreadRunner run_thread = startup.run_on_startup_thread
                                             ? startup.run_on_startup_thread
                                             : SizedThreadRunner(run_on_sized_thread);
    const Status started =
        run_thread(kStartupThreadStackBytes, [&] { context.emplace(startup.build_context()); });
    if (!started.ok()) {
        print_error("unable to create thread with 8MiB stack: " + started.error());
        return finish(kStartFailedExitCode);
    }
    if (!context || !context->ok()) {
        print_error(
            "failed to create the generated application context: " +
            (context ? context->error() : std::string("the start-up thread did not finish")));
        return finish(kStartFailedExitCode);
    }
    const platform::Manifest manifest = std::move(*context).value();

    auto built = startup.build_application(manifest);
    if (!built.ok() || !built.value()) {
        print_error("error building GyroLune: " +
                    (built.ok() ? std::string("no application") : built.error()));
        return finish(kStartFailedExitCode);
    }
    std::unique_ptr<platform::Application> application = std::move(built).value();

    app::AppHandle app{*application, manifest, state, startup.app_form};
    install_handlers(app, startup, table);

    const int code = application->run([&] {
        const Status s = startup.setup(app);
        if (!s.ok()) {
            print_error("setup failed: " + s.error());
            app.host().exit(kStartFailedExitCode);
        }
    });
    return finish(code);
}

}  // namespace gyrolune::shell
