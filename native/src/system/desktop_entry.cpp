#include "system/desktop_entry.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace gyrolune::system {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The escapes of string values: \s \n \t \r \\ (others kept as written).
std::string unescape(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        char c = v[++i];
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

// A ";"-separated list; "\;" is a semicolon inside an item.
std::vector<std::string> split_list(std::string_view v) {
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == ';') {
            item += ';';
            ++i;
        } else if (v[i] == ';') {
            items.push_back(unescape(item));
            item.clear();
        } else {
            item += v[i];
        }
    }
    if (!item.empty()) items.push_back(unescape(item));
    return items;
}

bool is_true(std::string_view v) {
    return v == "true" || v == "1";
}

}  // namespace

std::optional<DesktopEntry> parse_desktop_entry(std::string_view text,
                                                const std::vector<std::string>& languages) {
    DesktopEntry entry;
    bool seen_group = false, in_group = false;
    std::optional<std::string> plain_name;
    std::size_t best_rank = languages.size();  // rank of the localised name found so far
    std::optional<std::string> localised;

    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        std::string_view line = trim(text.substr(0, lf));
        text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            in_group = line == "[Desktop Entry]";
            seen_group = seen_group || in_group;
            continue;
        }
        if (!in_group) continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));

        if (key == "Type") {
            entry.type = unescape(value);
        } else if (key == "Name") {
            plain_name = unescape(value);
        } else if (key.starts_with("Name[") && key.ends_with("]")) {
            std::string_view lang = key.substr(5, key.size() - 6);
            for (std::size_t rank = 0; rank < best_rank; ++rank) {
                if (languages[rank] == lang) {
                    best_rank = rank;
                    localised = unescape(value);
                    break;
                }
            }
        } else if (key == "NoDisplay") {
            entry.no_display = is_true(value);
        } else if (key == "Hidden") {
            entry.hidden = is_true(value);
        } else if (key == "OnlyShowIn") {
            entry.only_show_in = split_list(value);
        } else if (key == "NotShowIn") {
            entry.not_show_in = split_list(value);
        } else if (key == "StartupWMClass") {
            entry.startup_wm_class = unescape(value);
        }
    }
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

std::optional<std::string> read_entry_file(const std::string& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return std::nullopt;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kDesktopEntryMaxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data(static_cast<std::size_t>(size), '\0');  // never more than was measured
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

}  // namespace gyrolune::system
