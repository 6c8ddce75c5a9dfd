// The application handle that setup, the handlers, the commands and the background threads receive:
// the running platform application, the manifest it was built from and the managed records.
#pragma once

#include "app/state.h"
#include "platform/application.h"
#include "platform/manifest.h"

namespace gyrolune::app {

struct AppHandle {
    platform::Application& platform;
    const platform::Manifest& manifest;
    AppState& state;

    platform::Host& host() const { return platform.host(); }
};

}  // namespace gyrolune::app
