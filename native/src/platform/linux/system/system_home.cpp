// The home folder from the user database, and the user-dirs.dirs that names its folders.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

}  // namespace gyrolune::platform::linux_system
