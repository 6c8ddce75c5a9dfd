// The application context as process start hands it to the platform: the manifest, checked for what
// the rest of the program takes for granted.
#pragma once

#include "platform/manifest.h"
#include "util/result.h"

namespace gyrolune::shell {

// Accepts `manifest` when its version is a semantic version, its windows are main, settings and
// tutorial in that order, and its page table holds the entry page "/index.html"; otherwise answers
// what is wrong.
Result<platform::Manifest> check_context(platform::Manifest manifest);

}  // namespace gyrolune::shell
