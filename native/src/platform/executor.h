// Runs work off the main thread: the asynchronous commands and the short-lived worker threads.
#pragma once

#include <functional>

namespace gyrolune::platform {

class Executor {
  public:
    virtual ~Executor() = default;
    // Starts `task` on another thread; several tasks may run at once. Never runs it on the caller's
    // stack.
    virtual void spawn(std::function<void()> task) = 0;
};

}  // namespace gyrolune::platform
