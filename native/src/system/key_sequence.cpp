#include "system/key_sequence.h"

namespace gyrolune::system {

bool send_combination(const std::vector<unsigned>& modifiers, unsigned key,
                      const std::function<bool(unsigned keycode, bool down)>& send) {
    std::vector<unsigned> down;
    bool sent = true;
    for (unsigned code : modifiers) {
        if (!send(code, true)) {
            sent = false;
            break;
        }
        down.push_back(code);
    }
    if (sent) {
        if (send(key, true)) {
            if (!send(key, false)) {
                sent = false;
                send(key, false);  // once more: a key must not stay down
            }
        } else {
            sent = false;
        }
    }
    for (auto it = down.rbegin(); it != down.rend(); ++it)
        if (!send(*it, false)) sent = false;
    return sent;
}

}  // namespace gyrolune::system
