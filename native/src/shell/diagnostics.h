// Diagnostic hooks for developers, driven by environment variables and inert without them:
//
//   GYROLUNE_DEBUG_OPEN  a comma-separated list of "dial", "hud", "none", "settings", "tutorial":
//                        those surfaces open by themselves shortly after start (setup then skips
//                        its normal start-up duties);
//   GYROLUNE_DEBUG_RUN   a comma-separated list of action ids run after start, with an environment
//                        report and each outcome in the app log (copied to standard error);
//   GYROLUNE_DEBUG_*     every such variable reaches the page as a hint (debug_hints).
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/commands_table.h"
#include "app/handle.h"
#include "app/services.h"

namespace gyrolune::shell {

inline constexpr std::string_view kDebugOpenVariable = "GYROLUNE_DEBUG_OPEN";
inline constexpr std::string_view kDebugRunVariable = "GYROLUNE_DEBUG_RUN";
inline constexpr std::string_view kDebugHintPrefix = "GYROLUNE_DEBUG_";

inline constexpr std::chrono::milliseconds kDebugOpenDelay{1400};
inline constexpr std::chrono::milliseconds kDebugOpenPause{350};
inline constexpr std::chrono::milliseconds kDebugRunDelay{1500};
inline constexpr std::chrono::milliseconds kDebugRunPause{800};

// ---- diagnostic surfaces

// The list itself when every comma-separated entry is exactly one of the five names (no trimming;
// an empty entry is invalid), else none. Not set or not valid UTF-8 is none too.
std::optional<std::string> debug_surface_list(std::optional<std::string_view> value);
// debug_surface_list of GYROLUNE_DEBUG_OPEN. Setup calls it once at start.
std::optional<std::string> debug_surface();

// Main thread. Shows one surface in diagnostic form: "dial" and "hud" lay main click-through and
// unfocused over the monitor under the pointer in the dial or notice mode; "settings" and
// "tutorial" go to the bottom-right corner of their monitor, always on top. Then "debug-hud" to
// every window for "hud", "surface-opened" to the window for the others. No other window, record
// or glass is touched and nothing is logged.
void debug_show(app::AppHandle& app, std::string_view name);

// The diagnostic surface thread's body: 1.4 s, then each entry in order ("none" skipped) handed to
// the main thread's debug_show, 350 ms apart.
void debug_open_surfaces(app::AppHandle app, std::string list);
// Starts that thread (not joined).
void start_debug_open_surfaces(app::AppHandle& app, std::string list);

// ---- diagnostic run

// "debug run: home=… env_home=… sandboxed=… apps=… front=… post_events=… shortcuts=…", gathered
// from the system services, the environment and (for post_events) the main thread.
std::string debug_report_line(app::AppHandle& app, const app::Services& services);

// The diagnostic run thread's body: 1.5 s, the report line, then each trimmed, non-empty entry run
// on the main thread and its outcome logged, 0.8 s apart, and "debug run: done".
void debug_run_actions(app::AppHandle app, const app::Services& services, std::string value);

// Setup calls it once: starts the diagnostic run thread when GYROLUNE_DEBUG_RUN is set (to any
// valid UTF-8 value, the empty one included). `services` must outlive the run.
void debug_run(app::AppHandle& app, const app::Services& services);

// ---- hints for the page

// {key: value} of every entry "GYROLUNE_DEBUG_<rest>=value" of `environment` ("NAME=value" texts
// in environment order): the key is <rest> in lower case, the later entry wins a repeated key;
// entries whose name or value is not valid UTF-8 are left out. Keys ascending byte by byte.
std::string debug_hints_of(std::span<const char* const> environment);
// debug_hints_of the process environment.
std::string debug_hints();

// The page command debug_hints.
void register_diagnostic_commands(app::CommandTable& table);

}  // namespace gyrolune::shell
