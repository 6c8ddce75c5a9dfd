#include "system/desktop_entry.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "system/texts.h"

namespace gyrolune::system {
namespace {

// A ";"-separated list; "\;" is a semicolon inside an item.
std::vector<std::string> split_list(std::string_view v) {
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == ';') {
            item += ';';
            ++i;
        } else if (v[i] == ';') {
            items.push_back(unescape_entry_value(item));
            item.clear();
        } else {
            item += v[i];
        }
    }
    if (!item.empty()) items.push_back(unescape_entry_value(item));
    return items;
}

}  // namespace

std::string_view trim_entry_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool for_each_entry_key(
    std::string_view text,
    const std::function<void(std::string_view key, std::string_view value)>& on_key) {
    bool seen_group = false, in_group = false;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::string_view line = trim_entry_blanks(text.substr(0, lf));
        text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            in_group = line == "[Desktop Entry]";
            seen_group = seen_group || in_group;
            continue;
        }
        if (!in_group) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        on_key(trim_entry_blanks(line.substr(0, eq)), trim_entry_blanks(line.substr(eq + 1)));
    }
    return seen_group;
}

bool entry_true(std::string_view value) {
    return value == "true" || value == "1";
}

bool entry_false(std::string_view value) {
    return value == "false" || value == "0";
}

std::string escape_entry_value(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case ' ':
                // A reader trims the blanks at either end of a value.
                out += i == 0 || i + 1 == value.size() ? "\\s" : " ";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string unescape_entry_value(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const char c = v[++i];
        switch (c) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += c;
                break;
        }
    }
    return out;
}

std::optional<DesktopEntry> parse_desktop_entry(std::string_view text,
                                                const std::vector<std::string>& languages) {
    DesktopEntry entry;
    std::optional<std::string> plain_name;
    std::size_t best_rank = languages.size();  // rank of the localised name found so far
    std::optional<std::string> localised;

    const bool seen_group =
        for_each_entry_key(text, [&](std::string_view key, std::string_view value) {
            if (key == "Type") {
                entry.type = unescape_entry_value(value);
            } else if (key == "Name") {
                plain_name = unescape_entry_value(value);
            } else if (key.starts_with("Name[") && key.ends_with("]")) {
                std::string_view lang = key.substr(5, key.size() - 6);
                for (std::size_t rank = 0; rank < best_rank; ++rank) {
                    if (languages[rank] == lang) {
                        best_rank = rank;
                        localised = unescape_entry_value(value);
                        break;
                    }
                }
            } else if (key == "NoDisplay") {
                entry.no_display = entry_true(value);
            } else if (key == "Hidden") {
                entry.hidden = entry_true(value);
            } else if (key == "OnlyShowIn") {
                entry.only_show_in = split_list(value);
            } else if (key == "NotShowIn") {
                entry.not_show_in = split_list(value);
            } else if (key == "StartupWMClass") {
                entry.startup_wm_class = unescape_entry_value(value);
            }
        });
    if (!seen_group) return std::nullopt;
    if (localised && !localised->empty()) {
        entry.name = *localised;
    } else if (plain_name) {
        entry.name = *plain_name;
    }
    return entry;
}

bool should_show(const DesktopEntry& entry, const std::vector<std::string>& desktops) {
    if (entry.type != "Application" || entry.name.empty() || entry.hidden || entry.no_display)
        return false;
    auto running = [&](const std::vector<std::string>& list) {
        for (const auto& d : desktops)
            for (const auto& item : list)
                if (item == d) return true;
        return false;
    };
    if (!entry.only_show_in.empty() && !running(entry.only_show_in)) return false;
    if (running(entry.not_show_in)) return false;
    return true;
}

Result<std::string> read_entry_file(const std::string& path) {
    const auto not_an_entry = [] { return fail(std::string(text::kNotAnEntry)); };
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return not_an_entry();
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return not_an_entry();
    if (size > kDesktopEntryMaxBytes) return fail(std::string(text::kEntryTooLarge));
    std::ifstream in(path, std::ios::binary);
    if (!in) return not_an_entry();
    std::string data(static_cast<std::size_t>(size), '\0');  // never more than was measured
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

}  // namespace gyrolune::system
