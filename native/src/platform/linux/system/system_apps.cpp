// The application folders from the XDG variables, and each entry as GIO's launcher reads it, so
// that the list of applications offers only what launching then accepts.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/linux/base/handles.h"
#include "platform/linux/system/system_parts.h"
#include "system/desktop_entry.h"

namespace gyrolune::platform::linux_system {
namespace {

std::string env_text(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::vector<std::string> split(std::string_view text, char sep) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        std::size_t at = text.find(sep);
        std::string_view part = text.substr(0, at);
        if (!part.empty()) parts.emplace_back(part);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

class LinuxApps : public Apps {
  public:
    AppEnvironment environment() override {
        AppEnvironment env;
        std::string data_home = env_text("XDG_DATA_HOME");
        if (data_home.empty() || data_home.front() != '/') {
            std::string home = real_home();
            data_home = home.empty() ? std::string() : home + "/.local/share";
        }
        std::vector<std::string> roots;
        if (!data_home.empty()) roots.push_back(data_home);
        std::string data_dirs = env_text("XDG_DATA_DIRS");
        if (data_dirs.empty()) data_dirs = "/usr/local/share/:/usr/share/";
        for (auto& dir : split(data_dirs, ':'))
            if (dir.front() == '/') roots.push_back(dir);
        for (auto& root : roots) {
            std::string dir = without_trailing_slashes(root);
            env.application_dirs.push_back(dir == "/" ? "/applications" : dir + "/applications");
        }
        for (const char* const* lang = g_get_language_names(); *lang; ++lang)
            env.languages.emplace_back(*lang);
        env.desktops = split(env_text("XDG_CURRENT_DESKTOP"), ':');
        return env;
    }

    std::optional<LaunchableEntry> launchable(const std::string& path) override {
        const handle::Object<GDesktopAppInfo> info = load_launchable_entry(path);
        if (!info) return std::nullopt;
        GAppInfo* app = G_APP_INFO(info.get());
        const char* name = g_app_info_get_name(app);
        return LaunchableEntry{name ? name : "", g_app_info_should_show(app) != FALSE};
    }
};

}  // namespace

handle::Object<GDesktopAppInfo> load_launchable_entry(const std::string& path) {
    // Read here, a regular file under the cap, so a pipe or a huge file never blocks GIO's reader.
    const auto data = system::read_entry_file(path);
    if (!data) return {};
    const handle::KeyFile keys(g_key_file_new());
    if (!g_key_file_load_from_data(keys.get(), data->data(), data->size(), G_KEY_FILE_NONE,
                                   nullptr))
        return {};
    // GIO refuses a missing TryExec or Exec program and anything but an application, and takes a
    // Hidden entry, which the desktop-entry rules count as deleted.
    handle::Object<GDesktopAppInfo> info(g_desktop_app_info_new_from_keyfile(keys.get()));
    if (!info || g_desktop_app_info_get_is_hidden(info.get())) return {};
    return info;
}

std::unique_ptr<Apps> make_apps() {
    return std::make_unique<LinuxApps>();
}

}  // namespace gyrolune::platform::linux_system
