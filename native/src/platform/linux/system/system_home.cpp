// The home folder and the application folders, from the user database and the XDG variables.
#include <glib.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/linux/system/system_parts.h"
#include "text/utf8.h"
#include "util/file_io.h"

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
};

}  // namespace

std::string real_home() {
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    for (int tries = 0; tries < 8; ++tries) {
        passwd record{};
        passwd* found = nullptr;
        int rc = ::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc == 0 && found && found->pw_dir && *found->pw_dir && utf8::is_valid(found->pw_dir))
            return found->pw_dir;
        break;
    }
    std::string home = env_text("HOME");
    if (!home.empty() && utf8::is_valid(home)) return home;
    return {};
}

std::string user_dirs_text() {
    std::string config = env_text("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') {
        const std::string home = real_home();
        if (home.empty()) return {};
        config = home + "/.config";
    }
    util::FileRead read = util::read_file(config + "/user-dirs.dirs");
    return read.outcome == util::FileRead::Outcome::read ? std::move(read.bytes) : std::string();
}

std::unique_ptr<Apps> make_apps() {
    return std::make_unique<LinuxApps>();
}

}  // namespace gyrolune::platform::linux_system
