// A running shell on the fake platform: the managed records, a command table and the dispatcher
// installed on a FakeHost, so a test can call commands as the page would.
#pragma once

#include <memory>
#include <string>

#include "app/dispatcher.h"
#include "app/handle.h"
#include "app/state.h"
#include "platform/fake/fake_application.h"
#include "platform/manifest.h"
#include "shell/command_registry.h"

namespace gyrolune::testing {

inline platform::Manifest test_manifest() {
    platform::Manifest m;
    m.product_name = "GyroLune";
    m.version = "0.1.0";
    m.bundle_id = "org.gyrolune.Test";
    m.package_name = "gyrolune";
    return m;
}

// Services for a table whose commands the test does not reach through them (none is set).
inline const shell::CommandServices& no_services() {
    static const shell::CommandServices services;
    return services;
}

struct ShellApp {
    explicit ShellApp(app::CommandTable commands = shell::build_command_table(no_services()))
        : table(std::move(commands)) {
        platform.host().set_command_handler(app::make_command_handler(table, handle));
    }

    platform::FakeHost& host() { return platform.fake_host(); }

    // Sends a command from `window` and works off the executor and the main queue until it is
    // answered.
    Result<std::string> call(std::string_view name, std::string arguments = "{}",
                             std::string_view window = platform::kMainWindow) {
        auto pending = host().invoke(window, name, std::move(arguments));
        platform.settle();
        if (!pending->answered()) return fail("<no answer>");
        return pending->result();
    }

    platform::Manifest manifest = test_manifest();
    app::AppState state;
    platform::FakeApplication platform{manifest};
    app::AppHandle handle{platform, manifest, state};
    app::CommandTable table;
};

}  // namespace gyrolune::testing
