// The autostart entry on disk: where it lives, reading its state, writing and removing it.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/login_item.h"
#include "shell/login_item.h"
#include "text/utf8.h"
#include "util/file_io.h"

namespace gyrolune::login_item {
namespace {

constexpr std::string_view kNoFolder =
    "找不到自启动文件夹：XDG_CONFIG_HOME 和 HOME 都没有指向一个绝对路径";
constexpr std::string_view kNoProgram = "找不到 GyroLune 程序的位置：";
constexpr std::string_view kProgramNotUsable =
    "GyroLune 程序的路径不能写进自启动项（需要是 UTF-8 的绝对路径）";
constexpr std::string_view kNoFolderMade = "无法创建自启动文件夹：";
constexpr std::string_view kNotWritten = "无法写入自启动项：";
constexpr std::string_view kNotRemoved = "无法删除自启动项：";

const char* absolute_env(const char* name) {
    const char* v = ::getenv(name);
    return (v != nullptr && v[0] == '/') ? v : nullptr;
}

std::string without_trailing_slashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

Status write_entry(const LoginItemPlace& place, const std::string& folder,
                   const std::string& path) {
    if (place.host == nullptr) return fail(std::string(kNoProgram) + "no program location");
    Result<std::string> program = place.host->program_path();
    if (!program.ok()) return fail(std::string(kNoProgram) + program.error());
    if (program->empty() || program->front() != '/' || !utf8::is_valid(*program) ||
        program->find('\0') != std::string::npos) {
        return fail(std::string(kProgramNotUsable));
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(std::string(kNoFolderMade) + util::os_error_text(ec.value()));
    const int error = util::write_file_atomically(
        path, autostart_entry(place.product_name, *program, place.bundle_id));
    if (error != 0) return fail(std::string(kNotWritten) + util::os_error_text(error));
    return ok_status();
}

Status remove_entry(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return fail(std::string(kNotRemoved) + util::os_error_text(errno));
    }
    return ok_status();
}

// Whether the entry starts the running program: the same path, or another name of the same file (a
// link). When the running program cannot be found out, an entry that starts anything counts.
bool starts_this_program(const LoginItemPlace& place, std::string_view text) {
    const std::optional<std::string> started = entry_program(text);
    if (!started) return false;
    if (place.host == nullptr) return true;
    const Result<std::string> running = place.host->program_path();
    if (!running.ok()) return true;
    if (*started == *running) return true;
    std::error_code ec;
    return std::filesystem::equivalent(*started, *running, ec) && !ec;
}

}  // namespace

std::optional<std::string> autostart_folder() {
    if (const char* config = absolute_env("XDG_CONFIG_HOME")) {
        return without_trailing_slashes(config) +
               (std::string_view(config) == "/" ? "autostart" : "/autostart");
    }
    if (const char* home = absolute_env("HOME")) {
        const std::string base = without_trailing_slashes(home);
        return (base == "/" ? std::string() : base) + "/.config/autostart";
    }
    return std::nullopt;
}

std::string entry_path(const std::string& folder, std::string_view bundle_id) {
    return folder + "/" + std::string(bundle_id) + ".desktop";
}

namespace imp {

LoginItemState state(const LoginItemPlace& place) {
    const std::optional<std::string> folder = autostart_folder();
    if (!folder) return LoginItemState::Unsupported;
    const util::FileRead read = util::read_file(entry_path(*folder, place.bundle_id));
    // An entry the session cannot read as a file starts nothing.
    if (read.outcome != util::FileRead::Outcome::read) return LoginItemState::Off;
    if (!entry_enabled(read.bytes)) return LoginItemState::Off;
    return starts_this_program(place, read.bytes) ? LoginItemState::On : LoginItemState::Off;
}

Result<LoginItemState> set(const LoginItemPlace& place, bool enabled) {
    const std::optional<std::string> folder = autostart_folder();
    if (!folder) return fail(std::string(kNoFolder));
    const std::string path = entry_path(*folder, place.bundle_id);
    const Status done = enabled ? write_entry(place, *folder, path) : remove_entry(path);
    if (!done.ok()) {
        const LoginItemState now = state(place);
        const bool already = enabled ? now == LoginItemState::On : now != LoginItemState::On;
        if (!already) return fail(done.error());
    }
    return state(place);
}

}  // namespace imp
}  // namespace gyrolune::login_item
