// The surfaces' test application with native glass: the fake platform's glass layer (supported),
// the registry set_glass hands its lists to, and clear_glass wired to it, as the process wires
// them.
#pragma once

#include "app/state.h"
#include "glass/native_glass.h"
#include "surfaces_app.h"

namespace gyrolune::testing {

struct GlassApp : SurfacesApp {
    GlassApp() {
        glass().support = true;
        commands.glass = &native;
        services.clear_glass = [this](std::string_view window) { native.clear(window); };
        state.overlay_state.set(app::kOverlayDial);
    }
    platform::FakeGlass& glass() { return platform.fake_glass(); }
    // Sends set_glass with the regions' JSON text from `window`.
    Result<std::string> set_glass(std::string regions, std::string_view window = "main") {
        return call("set_glass", "{\"regions\":" + regions + "}", window);
    }

    glass::NativeGlass native{platform.fake_glass()};
};

}  // namespace gyrolune::testing
