#include "gesture/listening.h"

namespace gyrolune::gesture {

std::atomic<bool> LISTENING{false};

}  // namespace gyrolune::gesture
