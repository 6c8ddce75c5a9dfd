// Whether the stroke listener is running: written only by the event-tap thread (true from the
// moment its tap was created until that tap ends, false otherwise), read by the listening watcher
// and the permission status.
#pragma once

#include <atomic>

namespace gyrolune::gesture {

extern std::atomic<bool> LISTENING;

}  // namespace gyrolune::gesture
