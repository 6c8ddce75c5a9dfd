// The program's command line, read before anything else is built: what this start of the program
// is for, and the texts it answers with when it only prints (help, version, a refused option).
//
//   gyrolune                  start, or show the running instance's settings
//   gyrolune --toggle-dial    the dial at the pointer, dismissed by a second call
//   gyrolune --settings       the settings window
//   gyrolune --tutorial       the tutorial
//   gyrolune --quit           ends the running instance
//   gyrolune --version | --help | -h
//
// The four requests go to the running instance over the single-instance bus name, as actions of
// those names ("toggle-dial", "settings", "tutorial", "quit"). Two internal modes of an update,
// --probe-start and --guard-update FOLDER PID READY_FD, are recognised only as the first argument
// and are not listed in the help.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/global_shortcut.h"

namespace gyrolune::shell {

// What the running instance is asked to do.
enum class LaunchRequest { none, toggle_dial, settings, tutorial, quit };

struct CommandLine {
    enum class Mode {
        run,           // start, or hand `request` to the running instance
        help,          // print usage_text() on standard output, exit 0
        version,       // print version_text() on standard output, exit 0
        refused,       // print `refusal` on standard error, exit 1
        probe_start,   // the start probe of an update
        guard_update,  // the guard of an update's first start (its values follow the option)
    };
    Mode mode = Mode::run;
    LaunchRequest request = LaunchRequest::none;
    std::string refusal;
};

// Reads the arguments after the program's name.
CommandLine read_command_line(std::span<const std::string_view> args);

// The action names the running instance exports, one per request but none.
inline constexpr std::array<std::string_view, 4> kRequestNames = {"toggle-dial", "settings",
                                                                  "tutorial", "quit"};
// The action name of a request; empty for none.
std::string_view request_name(LaunchRequest request);
std::optional<LaunchRequest> request_from_name(std::string_view name);

// The usage in Chinese, naming every option; ends with a line feed.
std::string usage_text();
// "GyroLune 0.1.0" and a line feed.
std::string version_text(std::string_view version);
// What --quit says when no instance runs.
inline constexpr std::string_view kNotRunningText = "GyroLune 没有在运行";
// The command that summons the dial, as a desktop's own shortcut settings take it.
using platform::kToggleDialCommand;

}  // namespace gyrolune::shell
