// The web engine's tuning, given to its processes through the environment (each reads it as it
// starts) and kept out of the programs the user opens through GyroLune: a browser or any other
// program built on the same engine would otherwise start with GyroLune's settings.
//
// WebKitGTK workaround. What it answers: WebKitGTK 2.50 paints GL-composited layers through GL
// also where GL is software (llvmpipe), holding some 50–60 MB more for no speed
// (WEBKIT_SKIA_ENABLE_CPU_RENDERING), and sizes the script engine's heap for web sites, so the
// pages' garbage piles up (JSC_largeHeapSize). Guarded by tests/perf/run (memory of the process
// tree at rest and over long use, held against the bare WebKitGTK program) and, for the programs
// the user opens, by linux.system tests of the opener (their environment without the variables).
// Look again when WebKitGTK 2.52 ships: run tests/perf/run --long with each variable unset; one
// that no longer moves the figures can go.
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
