// Action ids: the text that names everything a dial item or a gesture can run, and the display
// label of each id. The label doubles as the validity test: an id without a label is no action.
#pragma once

#include <functional>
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

// The name an application's own description gives it (a desktop entry's localised Name, "录音机"
// for .../org.example.Recorder.desktop); none when the path describes no application it can read.
using AppNamer = std::function<std::optional<std::string>(std::string_view path)>;

// The label of an id, or none when the id is no action; "app:" ids are read in `form` and named by
// `name_app`, falling back to app_display_name (the file stem) when it has no name or is empty.
// Without a namer the label depends on the id alone and is safe from any thread; with one, on what
// the namer reads.
std::optional<std::string> action_label(std::string_view id, AppForm form,
                                        const AppNamer& name_app = {});

}  // namespace gyrolune::actions
