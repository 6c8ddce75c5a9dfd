#include "actions/path_text.h"

namespace gyrolune::actions {

std::optional<std::string_view> final_component(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0) {
        while (end > 0 && path[end - 1] == '/') --end;
        if (end == 0) break;
        const std::size_t slash = path.rfind('/', end - 1);
        const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
        const std::string_view part = path.substr(begin, end - begin);
        if (part == "..") return std::nullopt;
        if (part != ".") return part;
        end = begin;
    }
    return std::nullopt;
}

std::optional<std::string_view> file_stem(std::string_view path) {
    const auto name = final_component(path);
    if (!name) return std::nullopt;
    const std::size_t dot = name->rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    return name->substr(0, dot);
}

}  // namespace gyrolune::actions
