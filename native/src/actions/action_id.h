// Action ids: the text that names everything a dial item or a gesture can run, and the display
// label of each id. The label doubles as the validity test: an id without a label is no action.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gyrolune::actions {

inline constexpr std::string_view kAppPrefix = "app:";

// What an "app:" path names, which decides the file-name suffix the id must end with: an
// application bundle (".app") or, on Linux, a desktop entry (".desktop"). The process picks the
// form when it composes the application (main.cpp: desktop entries) and hands it down with the
// application handle; nothing here remembers it.
enum class AppForm { bundle, desktop_entry };
std::string_view app_suffix(AppForm form);

// True for "app:" followed by a path that begins with "/", the whole id ending with the suffix of
// `form`, and no control character in it.
bool is_app_path_id(std::string_view id, AppForm form);

// The display name of an application path: its file stem ("Safari" for .../Safari.app, "A.B" for
// .../A.B.app), invalid UTF-8 replaced by U+FFFD; the whole path when it has no stem.
std::string app_display_name(std::string_view path);

// The label of an id, or none when the id is no action; "app:" ids are read in `form`. Pure; safe
// from any thread.
std::optional<std::string> action_label(std::string_view id, AppForm form);

}  // namespace gyrolune::actions
