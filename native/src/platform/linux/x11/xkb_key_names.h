// Physical keys by their XKB key names, so a shortcut means the same key whatever the layout:
// "KeyA" is <AC01>, "Digit1" is <AE01>, "Minus" is <AE11>, "Space" is <SPCE>, "F1" is <FK01>, ...
#pragma once

#include "platform/linux/base/x11_types.h"

#include <optional>
#include <string>
#include <string_view>

namespace gyrolune::platform::linux_host {

// The XKB key name (up to four characters) of a key code of the accelerator grammar; none for a
// code the grammar does not have.
std::optional<std::string> xkb_key_name(std::string_view code);

// The X key code that carries the XKB key name in the server's present keymap; none when no key
// has that name.
std::optional<unsigned char> keycode_for_key_name(Display* display, std::string_view key_name);

}  // namespace gyrolune::platform::linux_host
