// A shell on the fake platform with every command, a private configuration folder
// (XDG_CONFIG_HOME) and a private app log (HOME), set up afresh for every test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gesture/modifier.h"
#include "json/json.h"
#include "log_env.h"
#include "settings/settings.h"
#include "settings_store/store.h"
#include "shell_app.h"
#include "shortcut/parse_shortcut.h"
#include "temp_dir.h"

namespace gyrolune::testing {

// The accelerator of a shortcut text that parses.
inline platform::Accelerator accelerator(const std::string& text) {
    auto r = shortcut::parse_shortcut(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.ok() ? r.value() : platform::Accelerator{};
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    SettingsStoreTest() {
        ScopedEnv::set("XDG_CONFIG_HOME", config_home().string());
        gesture::MODIFIER = gesture::kModifierControlOption;
    }

    std::filesystem::path config_home() const { return home_.root() / "config"; }
    std::filesystem::path folder() const { return config_home() / shell.manifest.bundle_id; }
    std::filesystem::path file() const { return folder() / "settings.json"; }
    std::filesystem::path log_file() const { return home_.log_file(); }

    static std::string read(const std::filesystem::path& p) { return TempDir::read(p); }
    static void write(const std::filesystem::path& p, const std::string& bytes) {
        TempDir::write(p, bytes);
    }

    // Files in the settings folder, by name.
    std::vector<std::string> folder_entries() const { return TempDir::entries(folder()); }

    // Makes the settings file unwritable: a regular file stands where its folder should be.
    void block_folder() {
        std::filesystem::create_directories(config_home());
        std::filesystem::remove_all(folder());
        write(folder(), "in the way");
    }

    platform::FakeGlobalShortcut& service() { return shell.platform.fake_shortcut(); }
    platform::FakeHost& host() { return shell.host(); }
    settings::Settings stored() { return shell.state.settings.get(); }
    bool flag() { return shell.state.shortcut_registration.get(); }

    // The state setup leaves: `s` stored and, when `registered`, its shortcut held and the flag
    // set. Records of the service and the host start empty.
    void start_with(const settings::Settings& s, bool registered) {
        shell.state.settings.set(s);
        if (registered) {
            EXPECT_TRUE(service().register_shortcut(accelerator(s.shortcut)).ok());
            shell.state.shortcut_registration.set(true);
        }
        service().clear_calls();
        host().clear_records();
    }

    // update_settings with a patch written as the page sends it.
    Result<settings::Settings> update(const std::string& patch_json) {
        Result<json::Value> v = json::parse(patch_json);
        if (!v.ok()) return fail("test patch is not JSON: " + v.error());
        Result<settings::SettingsPatch> patch = settings::read_patch(*v);
        if (!patch.ok()) return fail("test patch is refused: " + patch.error());
        return settings_store::update_settings(shell.handle, *patch);
    }

    std::vector<platform::RecordedEvent> settings_events() {
        std::vector<platform::RecordedEvent> out;
        for (auto& e : host().events()) {
            if (e.event == "settings-updated") out.push_back(e);
        }
        return out;
    }

  private:
    TempHome home_;  // HOME (and so the app log) in a fresh folder
    ScopedEnv config_env_{{"XDG_CONFIG_HOME"}};

  protected:
    ShellApp shell;
};

}  // namespace gyrolune::testing
