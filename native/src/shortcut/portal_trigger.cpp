#include "shortcut/portal_trigger.h"

#include "actions/key_table.h"

namespace gyrolune::shortcut {

std::optional<std::string> portal_trigger(const platform::Accelerator& accelerator) {
    const std::optional<std::uint8_t> row = custom_action::find_key_by_event_code(accelerator.code);
    if (!row) return std::nullopt;
    std::string out;
    for (const auto& [held, word] :
         {std::pair{accelerator.control, "CTRL"}, std::pair{accelerator.alt, "ALT"},
          std::pair{accelerator.shift, "SHIFT"}, std::pair{accelerator.super, "LOGO"}})
        if (held) out += std::string(word) + "+";
    out += custom_action::key_table()[*row].x11_keysym;
    return out;
}

}  // namespace gyrolune::shortcut
