// The login item: an XDG autostart entry, "$XDG_CONFIG_HOME/autostart/<bundle id>.desktop", that
// the desktop session reads at login. Its state is read from the entry itself every time, never
// stored by the application.
//
//   login_item_state  imp::state, answered as is ("off", "on", "needs-approval", "unsupported")
//   set_login_item    imp::set, then one app-log line "login item -> {enabled}: {outcome}"
//
// The text rules of the entry (quoting the command line, reading whether the entry is switched off)
// are plain functions here, on the desktop-entry rules of system/desktop_entry.h; the file lives in
// login_item_file.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace gyrolune::platform {
class LoginItemHost;
}

namespace gyrolune::login_item {

enum class LoginItemState { Off, On, NeedsApproval, Unsupported };

// "off", "on", "needs-approval", "unsupported": the form of command replies.
std::string_view state_text(LoginItemState state);
// "Off", "On", "NeedsApproval", "Unsupported": the form of the app log.
std::string_view state_name(LoginItemState state);

// ---- the entry's text

// One argument of an Exec line: always in double quotes, with ", `, $ and \ escaped by a backslash
// and every % doubled, so that no character of `argument` can end the argument, start another one
// or be read as a field code.
std::string quote_exec_argument(std::string_view argument);

// The Exec line that starts `program` with no arguments: the quoted path. A path holding a % goes
// to /bin/sh as its $0 (data, never code) behind `exec "$0"`, because the desktop's own reader
// looks the program up before it turns %% back into % and would never find it.
std::string exec_line(std::string_view program);

// The arguments an Exec line holds, as the desktop's reader splits them: at unquoted spaces, with
// the quotes' escapes (\" \` \$ \\) read back and %% turned into %. None for a line the reader
// refuses (an unclosed quote); field codes other than %% are kept as written.
std::optional<std::vector<std::string>> exec_arguments(std::string_view exec);

// The menu entry's Comment, in English and in Chinese, as packaging/gyrolune.desktop.in has them
// (a test compares them).
inline constexpr std::string_view kEntryComment =
    "A ring of actions at the pointer, and strokes drawn anywhere that run them";
inline constexpr std::string_view kEntryCommentZh = "在指针处打开一圈动作，随处画一笔，直达动作";

// The whole autostart entry that starts `program` (an absolute path, valid UTF-8) with no
// arguments, named `name`, with the menu entry's Comment and the icon named `icon` (none when
// empty); its values escaped as system::escape_entry_value has it.
std::string autostart_entry(std::string_view name, std::string_view program,
                            std::string_view icon = {});

// The program an autostart entry's text starts: the first argument of its Exec line (the program
// behind /bin/sh in the form exec_line writes for a path with a %). None without a usable Exec.
std::optional<std::string> entry_program(std::string_view text);

// Whether an autostart entry's text lets the session start it: false when its [Desktop Entry]
// group says Hidden=true or X-GNOME-Autostart-enabled=false (the switch of a desktop's own
// start-up settings), true otherwise.
bool entry_enabled(std::string_view text);

// ---- where the entry lives

// "$XDG_CONFIG_HOME/autostart" (HOME/.config/autostart when XDG_CONFIG_HOME is unset, empty or
// relative), read from the environment at every call; none when neither names an absolute folder.
std::optional<std::string> autostart_folder();

// The entry of the application with this bundle identifier inside `folder`.
std::string entry_path(const std::string& folder, std::string_view bundle_id);

// What the login item needs besides the environment: the application's bundle identifier and
// display name, and where the running program lives.
struct LoginItemPlace {
    std::string bundle_id;
    std::string product_name;
    platform::LoginItemHost* host = nullptr;
};

namespace imp {

// The login item's state as the entry says: Off without an entry, with one that is switched off or
// one that starts another program than the running one (a moved or second copy), On with one that
// starts this one, Unsupported when there is no configuration folder.
LoginItemState state(const LoginItemPlace& place);

// Writes the entry (atomically) when `enabled`, removes it otherwise, then answers the state read
// afresh. A failure is ignored when the state already is what was asked; otherwise its text is the
// answer.
Result<LoginItemState> set(const LoginItemPlace& place, bool enabled);

}  // namespace imp

// The app-log line of set_login_item: "login item -> true: Ok(On)", or
// "login item -> false: Err(\"...\")" with quotes and backslashes in the text escaped (and control
// characters too, so the entry stays on one line).
std::string set_log_line(bool enabled, const Result<LoginItemState>& outcome);

}  // namespace gyrolune::login_item
