// The Shortcuts command-line tool: listing the user's shortcuts and running one by name.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tools.h"
#include "util/result.h"

namespace gyrolune::system {

inline constexpr std::string_view kShortcutsTool = "shortcuts";
// Listing blocks its caller (sometimes the main thread); a tool that hangs is given up after this.
inline constexpr std::chrono::milliseconds kListLimit{10'000};
// A shortcut may legitimately run for a long time, but never for ever.
inline constexpr std::chrono::milliseconds kRunLimit{10 * 60'000};

// The names in the tool's "list" output: lines split at line feeds (a carriage return before the
// line feed removed), trailing white space removed, empty lines dropped, order kept.
std::vector<std::string> parse_shortcut_list(std::string_view output);

// Runs "shortcuts list". Errors: "读不出快捷指令：{reason}" when it cannot be started or does not
// end in time; otherwise its standard error, trimmed (or a text naming the exit status when that is
// empty).
Result<std::vector<std::string>> list_shortcuts(platform::ToolRunner& tools,
                                                std::chrono::milliseconds limit = kListLimit);

// Runs "shortcuts run {name}" and answers the app-log line that reports it: "shortcut done: {name}"
// or "shortcut FAILED: {name}: {reason}" (control characters of the tool's text escaped).
std::string run_named_shortcut(platform::ToolRunner& tools, const std::string& name,
                               std::chrono::milliseconds limit = kRunLimit);

}  // namespace gyrolune::system
