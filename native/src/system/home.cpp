#include "system/home.h"

#include "system/texts.h"

namespace gyrolune::system {

Result<std::string> expand(std::string_view text, std::string_view home) {
    if (text.empty() || text.front() != '~') return std::string(text);
    if (home.empty()) return fail(std::string(text::kNoHome));
    std::string out(home);
    out.append(text.substr(1));
    return out;
}

}  // namespace gyrolune::system
