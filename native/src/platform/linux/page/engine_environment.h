// The web engine's tuning, given to its processes through the environment (each reads it as it
// starts) and kept out of the programs the user opens through GyroLune: a browser or any other
// program built on the same engine would otherwise start with GyroLune's settings.
#pragma once

#include <gio/gio.h>

namespace gyrolune::platform::linux_host {

// Sets each of the engine's variables the user has not set. Called before the first web view
// exists and before any thread of ours or of GTK's starts.
void set_engine_environment();

// Removes from `context`'s environment the variables set_engine_environment() set (not the
// ones the user had set).
void keep_engine_environment_out(GAppLaunchContext* context);

}  // namespace gyrolune::platform::linux_host
