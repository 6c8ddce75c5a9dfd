#include "gesture/modifier.h"

namespace gyrolune::gesture {

std::atomic<std::uint8_t> MODIFIER{kModifierControlOption};

std::uint8_t modifier_from_setting(std::string_view setting) {
    if (setting == "option+shift") return kModifierOptionShift;
    if (setting == "control+shift") return kModifierControlShift;
    if (setting == "command+option") return kModifierCommandOption;
    return kModifierControlOption;
}

void set_modifier(std::string_view setting) {
    MODIFIER.store(modifier_from_setting(setting), std::memory_order_relaxed);
}

}  // namespace gyrolune::gesture
