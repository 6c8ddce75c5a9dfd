// The surfaces and the actions on the fake platform: a manifest with the chosen windows, the
// managed records, fake system services and session, the command table with the shell's, the
// surfaces' and the actions' commands, and a private app log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/dispatcher.h"
#include "app/handle.h"
#include "app/services.h"
#include "app/state.h"
#include "log_env.h"
#include "platform/fake/fake_application.h"
#include "platform/fake/fake_session.h"
#include "platform/fake/fake_system.h"
#include "platform/manifest.h"
#include "shell/command_registry.h"

namespace gyrolune::testing {

inline const std::vector<std::string> kAllWindows = {"main", "settings", "tutorial"};

inline platform::Manifest surfaces_manifest(const std::vector<std::string>& windows) {
    platform::Manifest m;
    m.product_name = "GyroLune";
    m.version = "0.1.0";
    m.bundle_id = "org.gyrolune.Test";
    m.package_name = "gyrolune";
    for (const auto& label : windows) {
        platform::WindowDefinition w;
        w.label = label;
        w.title = label;
        m.windows.push_back(w);
    }
    return m;
}

// This application's own desktop id in these tests.
inline constexpr std::string_view kOwnId = "org.gyrolune.Test.desktop";

struct SurfacesApp {
    explicit SurfacesApp(const std::vector<std::string>& windows = kAllWindows,
                         shell::AccessServices access = {})
        : manifest(surfaces_manifest(windows)),
          platform(manifest),
          handle{platform, manifest, state} {
        services.system = &system;
        services.session = &session;
        commands.access = access;
        table = shell::build_command_table(commands);
        host().set_command_handler(app::make_command_handler(table, handle));
    }

    platform::FakeHost& host() { return platform.fake_host(); }
    platform::FakeWindow& window(std::string_view label) { return host().window(label); }
    std::vector<std::string>& activations() { return system.front_fake.activations; }

    // Sends a command as the page of `window` would and settles the fake platform.
    Result<std::string> call(std::string_view name, std::string arguments = "{}",
                             std::string_view window = platform::kMainWindow) {
        auto pending = host().invoke(window, name, std::move(arguments));
        platform.settle();
        if (!pending->answered()) return fail("<no answer>");
        return pending->result();
    }

    std::string log() const { return TempHome::read(home.log_file()); }

    TempHome home;
    platform::Manifest manifest;
    app::AppState state;
    platform::FakeApplication platform;
    app::AppHandle handle;
    platform::fake::FakeSystem system;
    platform::fake::FakeSession session;
    shell::CommandServices commands;
    app::Services& services = commands.surfaces;
    app::CommandTable table;
};

}  // namespace gyrolune::testing
