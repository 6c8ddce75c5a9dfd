// The running application as the platform builds it: the services the core uses and the main loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/executor.h"
#include "platform/glass.h"
#include "platform/global_shortcut.h"
#include "platform/host.h"
#include "platform/manifest.h"
#include "util/result.h"

namespace gyrolune::platform {

class Application {
  public:
    virtual ~Application() = default;
    virtual Host& host() = 0;
    virtual GlobalShortcut& shortcut() = 0;
    virtual Clock& clock() = 0;
    virtual Executor& executor() = 0;
    // The native glass beneath the windows' pages.
    virtual Glass& glass() = 0;

    // Requests of another launch of the program, by name ("toggle-dial", "settings", "tutorial",
    // "quit": what its command line asked for), delivered on the main thread. The real application
    // also delivers the request of its own command line, once setup has run.
    virtual void set_request_handler(std::function<void(const std::string& name)> handler) = 0;

    // Creates the windows of the manifest (hidden, in order), calls `setup` on the main thread once
    // the loop is ready, then runs the loop until Host::exit (the real application also ends it,
    // with 0, on SIGTERM, SIGINT and SIGHUP). Returns the exit code; by then the menu-bar item and
    // the files it used are gone (the caller ends the process without destroying the application).
    virtual int run(std::function<void()> setup) = 0;
};

// Builds the real application from the manifest (Linux: GTK, WebKitGTK, X11). The error text is the
// framework's reason, e.g. no display.
Result<std::unique_ptr<Application>> build_application(const Manifest& manifest);

}  // namespace gyrolune::platform
