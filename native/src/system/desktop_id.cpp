#include "system/desktop_id.h"

#include "platform/apps.h"

namespace gyrolune::system {
namespace {

std::string with_suffix(std::string_view name) {
    std::string id(name);
    if (!id.ends_with(platform::kAppEntrySuffix)) id += platform::kAppEntrySuffix;
    return id;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool blank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

std::string desktop_id_for(std::string_view relative_path) {
    std::string id(relative_path);
    for (char& c : id)
        if (c == '/') c = '-';
    return id;
}

std::optional<std::string> resolve_desktop_id(const WindowHints& hints, const AppIndex& index) {
    std::vector<std::string> candidates;
    if (!blank(hints.gtk_application_id))
        candidates.push_back(with_suffix(hints.gtk_application_id));
    if (!blank(hints.kde_desktop_file)) {
        std::string_view file = hints.kde_desktop_file;
        if (auto slash = file.rfind('/'); slash != std::string_view::npos)
            file.remove_prefix(slash + 1);
        if (!blank(file)) candidates.push_back(with_suffix(file));
    }
    for (const std::string* wm : {&hints.wm_class, &hints.wm_instance}) {
        if (blank(*wm)) continue;
        for (const auto& entry : index) {
            if (entry.startup_wm_class == *wm) {
                candidates.push_back(entry.id);
                break;
            }
        }
    }
    if (!blank(hints.wm_class))
        candidates.push_back(ascii_lower(hints.wm_class) + std::string(platform::kAppEntrySuffix));
    if (!blank(hints.wm_instance))
        candidates.push_back(ascii_lower(hints.wm_instance) +
                             std::string(platform::kAppEntrySuffix));
    if (candidates.empty()) return std::nullopt;

    for (const auto& candidate : candidates)
        for (const auto& entry : index)
            if (entry.id == candidate) return candidate;
    return candidates.front();
}

}  // namespace gyrolune::system
