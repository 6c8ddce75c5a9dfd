// The order of the key events of one combination, and the promise that nothing stays pressed.
#pragma once

#include <functional>
#include <vector>

namespace gyrolune::system {

// Sends a combination through `send(keycode, down)`: the modifiers down in the given (canonical)
// order, the key down and up, the modifiers up in reverse order. When an event is refused the
// sequence stops there, but every key that went down is still released, in reverse order, so no key
// is left stuck. True when every event was sent.
bool send_combination(const std::vector<unsigned>& modifiers, unsigned key,
                      const std::function<bool(unsigned keycode, bool down)>& send);

}  // namespace gyrolune::system
