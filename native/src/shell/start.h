// Process start: assembles the application and runs it until it exits.
//
// Order: the managed records with their initial values, the command table and its dispatcher, the
// application context built on a start-up thread with an 8 MiB stack, the application built from
// it, then the handlers (summon shortcut, commands, menus, window close, reopen) installed before
// the loop runs, and the setup routine called by the loop once it is ready. Nothing of the user's
// configuration is read here; that is setup's work.
//
// Every step that touches the outside is injectable, so tests can run the whole start on the fake
// platform and force each failure.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "actions/action_id.h"
#include "app/commands_table.h"
#include "app/handle.h"
#include "platform/application.h"
#include "platform/manifest.h"
#include "shell/summon_shortcut.h"
#include "util/result.h"

namespace gyrolune::shell {

inline constexpr std::size_t kStartupThreadStackBytes = 8 * 1024 * 1024;
// The exit code of a start that failed: no context, no start-up thread, no application.
inline constexpr int kStartFailedExitCode = 101;

// Builds the application context (identity, windows, grant, updater, page files) from the manifest.
using ContextBuilder = std::function<Result<platform::Manifest>()>;
// Builds the platform application from the context; the error is the framework's reason.
using ApplicationBuilder =
    std::function<Result<std::unique_ptr<platform::Application>>(const platform::Manifest&)>;
// Runs `body` on a new thread with a stack of `stack_bytes` bytes and waits for it to end. The
// error is the system's reason the thread could not be created.
using SizedThreadRunner =
    std::function<Status(std::size_t stack_bytes, std::function<void()> body)>;
// The setup routine, called once on the main thread when the loop is ready. An error stops the
// process.
using SetupRoutine = std::function<Status(app::AppHandle&)>;

struct Startup {
    // Every hook but `run_on_startup_thread` and `exit_process` is required: run_gyrolune stops
    // the process with a message naming the one that is missing.
    ContextBuilder build_context;
    ApplicationBuilder build_application;
    SizedThreadRunner run_on_startup_thread;  // empty: run_on_sized_thread
    SetupRoutine setup;                       // the process: shell::setup_application
    // Fills the command table (the process: shell::register_every_command).
    std::function<void(app::CommandTable&)> register_commands;
    // The form of "app:" ids, handed to everything that reads them with the application handle
    // (the process: desktop entries).
    actions::AppForm app_form = actions::AppForm::bundle;

    // `toggle_overlay` shows or dismisses the dial on a press of the summon shortcut.
    OverlayToggle toggle_overlay;
    std::function<void(app::AppHandle&, const std::string& menu_item_id)> on_menu_event;
    std::function<void(app::AppHandle&, const std::string& window)> on_window_close;
    std::function<void(app::AppHandle&)> on_reopen;
    // A request of another launch by name (shell::on_launch_request); may be left empty.
    std::function<void(app::AppHandle&, const std::string& request)> on_request;

    // Ends the process with the exit code, before the records and the application are torn down, so
    // a background thread still running never meets a destroyed record. Empty: run_gyrolune
    // returns.
    std::function<void(int code)> exit_process;
};

// Starts the application and runs it. Ends with the process's exit code: the loop's (0 after an
// orderly quit), or kStartFailedExitCode after writing the reason to standard error when the
// start-up thread cannot be created, the context or the application cannot be built, or setup
// fails.
int run_gyrolune(Startup startup);

// A joinable POSIX thread with the given stack size; the error reads like
// "资源暂时不可用（EAGAIN）".
Status run_on_sized_thread(std::size_t stack_bytes, std::function<void()> body);

}  // namespace gyrolune::shell
