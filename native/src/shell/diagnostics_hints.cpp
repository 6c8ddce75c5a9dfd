// The page's debug hints: every GYROLUNE_DEBUG_ variable under the rest of its name in lower case.
#include <unistd.h>

#include <map>
#include <vector>

#include "json/write.h"
#include "shell/diagnostics.h"
#include "system/unicode_lower.h"
#include "text/utf8.h"

namespace gyrolune::shell {

std::string debug_hints_of(std::span<const char* const> environment) {
    std::map<std::string, std::string> hints;
    for (const char* entry : environment) {
        if (entry == nullptr) continue;
        const std::string_view text(entry);
        const std::size_t eq = text.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = text.substr(0, eq);
        const std::string_view value = text.substr(eq + 1);
        if (!name.starts_with(kDebugHintPrefix)) continue;
        if (!utf8::is_valid(name) || !utf8::is_valid(value)) continue;
        hints.insert_or_assign(system::to_lower(name.substr(kDebugHintPrefix.size())),
                               std::string(value));
    }
    std::string out;
    json::Writer w(out);
    w.begin_object();
    for (const auto& [key, value] : hints) {
        w.key(key);
        w.string(value);
    }
    w.end_object();
    return out;
}

std::string debug_hints() {
    std::vector<const char*> entries;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) entries.push_back(*e);
    return debug_hints_of(entries);
}

void register_diagnostic_commands(app::CommandTable& table) {
    table.add_sync("debug_hints",
                   [](const app::CommandContext&) -> app::CommandResult { return debug_hints(); });
}

}  // namespace gyrolune::shell
