// In-memory system services for the core's tests: every call is recorded, every answer is set by
// the test.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/system.h"

namespace gyrolune::platform::fake {

// The default output device's state; the audio answers "no device" while `present` is false.
struct FakeAudioState {
    bool present = true;
    std::optional<double> volume = 0.5;  // none: the level cannot be read
    std::optional<bool> muted = false;   // none: no mute switch
    bool volume_writable = true;
    bool mute_writable = true;
    std::vector<double> volume_writes;
    std::vector<bool> mute_writes;
};

class FakeAudio : public Audio {
  public:
    FakeAudioState state;
    std::unique_ptr<OutputDevice> default_output() override;
};

class FakeOpener : public Opener {
  public:
    struct Call {
        std::string kind;    // "url", "path", "app"
        std::string target;  // for "app": "music", "notes", "terminal" or "browser"
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    // Targets that fail to open (the error text is the real one for that call).
    std::vector<std::string> failing;
    std::vector<BuiltinApp> missing_apps;

    Result<std::string> open_url(const std::string& url) override;
    Result<std::string> open_path(const std::string& path) override;
    Result<std::string> open_builtin(BuiltinApp app, const std::string& display_name) override;
};

class FakeKeys : public Keys {
  public:
    std::mutex mutex;
    std::vector<custom_action::KeyCombo> posted;
    std::optional<std::string> post_error;
    HeldModifiers held;
    // Called on each held_modifiers() look, so a test can let go of keys after a few looks.
    std::function<void(FakeKeys&)> on_look;
    std::vector<bool> brightness_presses;  // true = up
    std::optional<std::string> brightness_error;
    // Set: the press answers "brightness" at once, as a key left to a worker does, and `late`
    // hears this failure.
    std::optional<std::string> brightness_late_error;

    Status post_keys(const custom_action::KeyCombo& combo) override;
    HeldModifiers held_modifiers() override;
    Result<std::string> press_brightness(bool up, const LateKeyFailure& late) override;
};

class FakeFrontApp : public FrontApp {
  public:
    std::mutex mutex;
    std::optional<std::string> front;
    std::vector<std::string> running;  // what activate can bring to the front
    std::vector<std::string> activations;
    std::function<void(FakeFrontApp&)> on_look;  // called on each frontmost_bundle() look

    std::optional<std::string> frontmost_bundle() override;
    bool activate(const std::string& bundle_id) override;
};

class FakeToolRunner : public ToolRunner {
  public:
    struct Call {
        std::vector<std::string> argv;
        std::chrono::milliseconds limit;
    };
    std::mutex mutex;
    std::vector<Call> calls;
    // Answer by joined argv ("shortcuts list"); missing keys answer "not started" (no such tool).
    std::map<std::string, ToolOutcome> answers;

    ToolOutcome run(const std::vector<std::string>& argv, std::chrono::milliseconds limit) override;
};

// Reads entries with the core's own desktop-entry reader, as a launcher that refuses exactly the
// paths in `refused` (a missing TryExec program, say) and Hidden entries.
class FakeApps : public Apps {
  public:
    AppEnvironment env;
    std::set<std::string> refused;
    AppEnvironment environment() override { return env; }
    std::optional<LaunchableEntry> launchable(const std::string& path) override;
};

class FakePicker : public Picker {
  public:
    bool on_main_thread = true;
    std::vector<PickDone> pending;  // the test answers them
    int presented = 0;              // present() calls
    void pick_path(PickDone done) override;
    void present() override { ++presented; }
};

// Changes come when the test says so: file_changed(path) calls what watches that path, at once.
class FakeFileWatcher : public FileWatcher {
  public:
    std::unique_ptr<FileWatch> watch_file(const std::string& path,
                                          std::function<void()> changed) override;
    void file_changed(const std::string& path);
    // The paths watched at present, one entry per watch.
    std::vector<std::string> watched();

  private:
    struct Watch;
    std::mutex mutex_;
    std::vector<Watch*> watches_;
};

class FakeSystem : public System {
  public:
    FakeAudio audio_fake;
    FakeOpener opener_fake;
    FakeKeys keys_fake;
    FakeFrontApp front_fake;
    FakeToolRunner tools_fake;
    FakeApps apps_fake;
    FakePicker picker_fake;
    FakeFileWatcher files_fake;
    std::string home = "/home/tester";

    Opener& opener() override { return opener_fake; }
    Audio& audio() override { return audio_fake; }
    Keys& keys() override { return keys_fake; }
    FrontApp& front_app() override { return front_fake; }
    ToolRunner& tools() override { return tools_fake; }
    Apps& apps() override { return apps_fake; }
    Picker& picker() override { return picker_fake; }
    FileWatcher& files() override { return files_fake; }
    std::string real_home() override { return home; }
    std::string user_dirs;  // what user_dirs_text() answers
    std::string user_dirs_text() override { return user_dirs; }
};

}  // namespace gyrolune::platform::fake
