// Action ids: the text that names everything a dial item or a gesture can run, and the display
// label of each id. The label doubles as the validity test: an id without a label is no action.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gyrolune::actions {

inline constexpr std::string_view kAppPrefix = "app:";

// What an "app:" path names, which decides the file-name suffix the id must end with: an
// application bundle (".app") or, on Linux, a desktop entry (".desktop"). The platform picks the
// form once at start-up; the default is the bundle form.
enum class AppForm { bundle, desktop_entry };
void set_app_form(AppForm form);
AppForm app_form();
std::string_view app_suffix(AppForm form);
inline std::string_view app_suffix() {
    return app_suffix(app_form());
}

// True for "app:" followed by a path that begins with "/", the whole id ending with the suffix, and
// no control character in it.
bool is_app_path_id(std::string_view id, std::string_view suffix);
inline bool is_app_path_id(std::string_view id) {
    return is_app_path_id(id, app_suffix());
}

// The display name of an application path: its file stem ("Safari" for .../Safari.app, "A.B" for
// .../A.B.app), invalid UTF-8 replaced by U+FFFD; the whole path when it has no stem.
std::string app_display_name(std::string_view path);

// The label of an id, or none when the id is no action. Pure; safe from any thread.
std::optional<std::string> action_label(std::string_view id);

}  // namespace gyrolune::actions
