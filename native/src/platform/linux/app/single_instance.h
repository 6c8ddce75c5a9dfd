// The single instance on the session bus (GApplication under the bundle id): the claim the process
// entry makes before anything is built (platform/single_instance.h), and what the application
// takes over from it. The instance exports the command line's requests as actions on
// org.gtk.Actions, so `gapplication action BUNDLE-ID toggle-dial` reaches it as well.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "platform/single_instance.h"

namespace gyrolune::platform::linux_host {

// The GApplication a claim made this process the instance with, handed over once (the caller
// owns the reference); null when there was no such claim.
GApplication* take_claimed_instance();
// The request of this start's own command line, handed over once; empty for none.
std::string take_claimed_request();
// Where the instance's actions go, on the main thread; empty drops them.
void set_instance_request_handler(std::function<void(const std::string& name)> handler);

}  // namespace gyrolune::platform::linux_host
