// Desktop entries (the [Desktop Entry] group of a .desktop file): the text rules every entry this
// program reads or writes shares, and reading an application's entry.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace gyrolune::system {

// ---- the text of an entry

// A line or a key or value without the blanks (space, tab) at either end, and without the carriage
// return a CRLF line ending leaves behind.
std::string_view trim_entry_blanks(std::string_view text);

// Calls `on_key` with every key of the [Desktop Entry] group and its value as written (both
// trimmed, escapes kept), in file order; comments, blank lines, other groups and lines without "="
// are passed over. Answers whether the text has the group at all.
bool for_each_entry_key(
    std::string_view text,
    const std::function<void(std::string_view key, std::string_view value)>& on_key);

// A boolean value as the desktop's own reader takes it: "true" or "1" / "false" or "0".
bool entry_true(std::string_view value);
bool entry_false(std::string_view value);

// A value of type string as an entry stores it: \ as \\, line feed, tab and carriage return as
// \n, \t, \r, and a leading or trailing space as \s. unescape_entry_value reads those escapes back
// (\s anywhere; an unknown escape is kept as written).
std::string escape_entry_value(std::string_view value);
std::string unescape_entry_value(std::string_view value);

// ---- an application's entry

struct DesktopEntry {
    std::string type;  // "Application", "Link", ...
    std::string name;  // localised for the languages it was read with
    bool no_display = false;
    bool hidden = false;  // "deleted": hides entries of the same id in later folders too
    std::vector<std::string> only_show_in;
    std::vector<std::string> not_show_in;
    std::string startup_wm_class;
};

// Entries larger than this are not read (a desktop entry is a few kilobytes at most).
inline constexpr std::size_t kDesktopEntryMaxBytes = 1 << 20;

// Parses the text of a desktop entry file. `languages` are message languages in order of preference
// ("zh_CN", "zh"); Name[lang] is used for the first one present, else Name. None when the text has
// no [Desktop Entry] group.
std::optional<DesktopEntry> parse_desktop_entry(std::string_view text,
                                                const std::vector<std::string>& languages);

// Whether the entry belongs in a list of applications to launch: an application with a name, not
// hidden, not NoDisplay, and allowed in the running desktop by OnlyShowIn / NotShowIn.
bool should_show(const DesktopEntry& entry, const std::vector<std::string>& desktops);

// Reads a file only when it is a regular file (symbolic links followed) of at most
// kDesktopEntryMaxBytes. Otherwise the reason, as the texts of opening say it (text::kEntryTooLarge
// or text::kNotAnEntry).
Result<std::string> read_entry_file(const std::string& path);

}  // namespace gyrolune::system
