// The application handle that setup, the handlers, the commands and the background threads receive:
// the running platform application, the manifest it was built from, the managed records and the
// form "app:" ids take on this platform.
#pragma once

#include "actions/action_id.h"
#include "app/state.h"
#include "platform/application.h"
#include "platform/manifest.h"

namespace gyrolune::app {

struct AppHandle {
    platform::Application& platform;
    const platform::Manifest& manifest;
    AppState& state;
    // Process start passes the form the composition chose (main.cpp: desktop entries); the test
    // rigs keep the bundle form their cases are written in.
    actions::AppForm app_form = actions::AppForm::bundle;

    platform::Host& host() const { return platform.host(); }
};

}  // namespace gyrolune::app
