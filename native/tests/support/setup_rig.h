// Setup on the fake platform: the surfaces' test application, a configuration folder the test owns
// (so that a second start can find what the first one left), fake permissions, and every hook of
// setup recorded in the order it was called.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "log_env.h"
#include "platform/fake/fake_permissions.h"
#include "settings/defaults.h"
#include "settings/write.h"
#include "shell/setup.h"
#include "surfaces_app.h"
#include "temp_dir.h"

namespace gyrolune::testing {

// A configuration folder that outlives the applications started on it.
class ConfigHome {
  public:
    ConfigHome() : env_({"XDG_CONFIG_HOME", "GYROLUNE_DEBUG_OPEN", "GYROLUNE_DEBUG_RUN"}) {
        ScopedEnv::set("XDG_CONFIG_HOME", root().string());
        ScopedEnv::set("GYROLUNE_DEBUG_OPEN", std::nullopt);
    }
    const std::filesystem::path& root() const { return dir_.root(); }
    std::filesystem::path folder() const { return root() / "org.gyrolune.Test"; }
    std::filesystem::path file() const { return folder() / "settings.json"; }
    void write_settings(const settings::Settings& s) const {
        TempDir::write(file(), settings::serialize_pretty(s));
    }
    std::vector<std::string> entries() const { return TempDir::entries(folder()); }

  private:
    TempDir dir_{"config"};
    ScopedEnv env_;
};

struct SetupRig {
    SetupRig() {
        services.surfaces = &app.services;
        services.permissions = &permissions;
        services.print_error = [this](std::string_view line) { errors.emplace_back(line); };
        services.watch_listening = [this](app::AppHandle& a, shell::TrayRefresh r) {
            calls.push_back(a.state.tray_status() ? "watch" : "watch before TrayStatus");
            refresh = std::move(r);
        };
        services.debug_run = [this](app::AppHandle&) { calls.push_back("debug run"); };
        services.startup_update_check = [this](app::AppHandle&) {
            calls.push_back("update check");
        };
        services.open_debug_surfaces = [this](app::AppHandle&, std::string list) {
            calls.push_back("debug surfaces " + list);
        };
        services.start_stroke_listener = [this](app::AppHandle&) { calls.push_back("listener"); };
    }

    Status run() {
        const Status s = shell::setup_application(app.handle, services);
        app.platform.settle();
        return s;
    }

    platform::FakeHost& host() { return app.host(); }
    platform::FakeGlobalShortcut& shortcut() { return app.platform.fake_shortcut(); }
    std::string log() const { return app.log(); }
    bool visible(std::string_view w) { return app.window(w).visible; }

    SurfacesApp app;
    platform::fake::FakePermissions permissions;
    shell::SetupServices services;
    std::vector<std::string> calls;   // hooks, in call order
    std::vector<std::string> errors;  // lines for standard error
    shell::TrayRefresh refresh;       // what setup gave the watcher
};

}  // namespace gyrolune::testing
