#include "system/user_dirs.h"

#include "platform/system.h"
#include "system/home.h"

namespace gyrolune::system {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The text between the double quotes, its backslash escapes undone; nothing when unquoted or
// unterminated.
std::optional<std::string> unquote(std::string_view value) {
    if (value.size() < 2 || value.front() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') return trim(value.substr(i + 1)).empty() ? std::optional(out) : std::nullopt;
        if (c == '\\' && i + 1 < value.size())
            out += value[++i];
        else
            out += c;
    }
    return std::nullopt;
}

bool climbs(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string_view part = path.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return true;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<std::string> user_dir_from(std::string_view file_text, std::string_view key) {
    const std::string name = "XDG_" + std::string(key) + "_DIR";
    std::optional<std::string> found;
    std::size_t start = 0;
    while (start < file_text.size()) {
        std::size_t end = file_text.find('\n', start);
        if (end == std::string_view::npos) end = file_text.size();
        const std::string_view line = trim(file_text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || trim(line.substr(0, eq)) != name) continue;
        auto value = unquote(trim(line.substr(eq + 1)));
        if (!value || climbs(*value)) {
            found.reset();  // the last assignment wins, as in the shell
            continue;
        }
        const std::string_view v = *value;
        if (v == "$HOME" || v == "$HOME/")
            found = "~";
        else if (v.starts_with("$HOME/"))
            found = "~/" + std::string(v.substr(6));
        else if (v.starts_with('/'))
            found = std::string(v);
        else
            found.reset();
    }
    while (found && found->size() > 1 && found->back() == '/') found->pop_back();
    return found;
}

std::string user_dir_or(std::string_view file_text, std::string_view key,
                        std::string_view fallback) {
    auto found = user_dir_from(file_text, key);
    return found ? *found : std::string(fallback);
}

Result<std::string> named_folder(platform::System& system, std::string_view key,
                                 std::string_view fallback) {
    return expand(user_dir_or(system.user_dirs_text(), key, fallback), system.real_home());
}

}  // namespace gyrolune::system
