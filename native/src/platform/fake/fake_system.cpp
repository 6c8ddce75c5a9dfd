#include "platform/fake/fake_system.h"

#include <algorithm>
#include <string_view>

#include "system/desktop_entry.h"
#include "system/front.h"
#include "system/texts.h"

namespace gyrolune::platform::fake {
namespace {

class FakeDevice : public OutputDevice {
  public:
    explicit FakeDevice(FakeAudioState& s) : s_(s) {}
    std::optional<double> volume() override { return s_.volume; }
    bool set_volume(double level) override {
        if (!s_.volume_writable) return false;
        s_.volume_writes.push_back(level);
        s_.volume = level;
        return true;
    }
    std::optional<bool> muted() override { return s_.muted; }
    bool set_muted(bool muted) override {
        if (!s_.mute_writable || !s_.muted) return false;
        s_.mute_writes.push_back(muted);
        s_.muted = muted;
        return true;
    }

  private:
    FakeAudioState& s_;
};

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::string_view builtin_name(BuiltinApp app) {
    switch (app) {
        case BuiltinApp::music:
            return "music";
        case BuiltinApp::notes:
            return "notes";
        case BuiltinApp::terminal:
            return "terminal";
        case BuiltinApp::browser:
            return "browser";
    }
    return "";
}

}  // namespace

std::unique_ptr<OutputDevice> FakeAudio::default_output() {
    if (!state.present) return nullptr;
    return std::make_unique<FakeDevice>(state);
}

Result<std::string> FakeOpener::open_url(const std::string& url) {
    calls.push_back({"url", url});
    if (contains(failing, url)) return fail(system::text::cannot_open(url));
    return std::string(system::text::kOk);
}

Result<std::string> FakeOpener::open_path(const std::string& path) {
    calls.push_back({"path", path});
    if (contains(failing, path)) return fail(system::text::cannot_open(path));
    return std::string(system::text::kOk);
}

Result<std::string> FakeOpener::open_builtin(BuiltinApp app, const std::string& display_name) {
    const std::string name(builtin_name(app));
    calls.push_back({"app", name});
    if (std::find(missing_apps.begin(), missing_apps.end(), app) != missing_apps.end())
        return fail(system::text::no_such_app(display_name));
    if (contains(failing, name)) return fail(system::text::cannot_open(display_name));
    return std::string(system::text::kOk);
}

Status FakeKeys::post_keys(const custom_action::KeyCombo& combo) {
    std::lock_guard lock(mutex);
    if (post_error) return fail(*post_error);
    posted.push_back(combo);
    return ok_status();
}

HeldModifiers FakeKeys::held_modifiers() {
    std::lock_guard lock(mutex);
    if (on_look) on_look(*this);
    return held;
}

Result<std::string> FakeKeys::press_brightness(bool up, const LateKeyFailure& late) {
    std::optional<std::string> late_error;
    {
        std::lock_guard lock(mutex);
        if (brightness_error) return fail(*brightness_error);
        brightness_presses.push_back(up);
        late_error = brightness_late_error;
    }
    if (late_error && late) late(*late_error);
    return std::string(system::text::kBrightness);
}

std::optional<std::string> FakeFrontApp::frontmost_bundle() {
    std::lock_guard lock(mutex);
    if (on_look) on_look(*this);
    return front;
}

bool FakeFrontApp::activate(const std::string& bundle_id) {
    std::lock_guard lock(mutex);
    activations.push_back(bundle_id);
    for (const auto& id : running) {
        if (system::equals_ignoring_ascii_case(id, bundle_id)) {
            front = id;
            return true;
        }
    }
    return false;
}

ToolOutcome FakeToolRunner::run(const std::vector<std::string>& argv,
                                std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex);
    calls.push_back({argv, limit});
    std::string key;
    for (const auto& a : argv) key += (key.empty() ? "" : " ") + a;
    if (auto it = answers.find(key); it != answers.end()) return it->second;
    ToolOutcome none;
    none.state = ToolOutcome::State::not_started;
    none.start_error = "文件或文件夹不存在（ENOENT）";
    return none;
}

void FakePicker::pick_path(PickDone done) {
    if (!on_main_thread) {
        done(fail(std::string(system::text::kPickerOffMain)));
        return;
    }
    pending.push_back(std::move(done));
}

std::optional<LaunchableEntry> FakeApps::launchable(const std::string& path) {
    if (refused.count(path)) return std::nullopt;
    const auto text = system::read_entry_file(path);
    if (!text) return std::nullopt;
    const auto entry = system::parse_desktop_entry(*text, env.languages);
    if (!entry || entry->type != "Application" || entry->hidden) return std::nullopt;
    return LaunchableEntry{entry->name, system::should_show(*entry, env.desktops)};
}

struct FakeFileWatcher::Watch : FileWatch {
    Watch(FakeFileWatcher& owner, std::string path, std::function<void()> changed)
        : owner(owner), path(std::move(path)), changed(std::move(changed)) {}
    ~Watch() override {
        std::lock_guard lock(owner.mutex_);
        std::erase(owner.watches_, this);
    }
    FakeFileWatcher& owner;
    std::string path;
    std::function<void()> changed;
};

std::unique_ptr<FileWatch> FakeFileWatcher::watch_file(const std::string& path,
                                                       std::function<void()> changed) {
    auto watch = std::make_unique<Watch>(*this, path, std::move(changed));
    std::lock_guard lock(mutex_);
    watches_.push_back(watch.get());
    return watch;
}

void FakeFileWatcher::file_changed(const std::string& path) {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(mutex_);
        for (Watch* w : watches_)
            if (w->path == path) calls.push_back(w->changed);
    }
    for (auto& call : calls) call();
}

std::vector<std::string> FakeFileWatcher::watched() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (Watch* w : watches_) paths.push_back(w->path);
    return paths;
}

}  // namespace gyrolune::platform::fake
