// Reading an application's desktop entry (the [Desktop Entry] group of a .desktop file).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrolune::system {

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
// kDesktopEntryMaxBytes. None otherwise.
std::optional<std::string> read_entry_file(const std::string& path);

}  // namespace gyrolune::system
