#include "updates/install.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace gyrolune::updates {
namespace {

// Prefixes whose files belong to the system's package manager (or an image of one).
constexpr std::string_view kManagedPrefixes[] = {"/usr/",       "/bin/",       "/sbin/",
                                                 "/lib/",       "/lib64/",     "/snap/",
                                                 "/nix/store/", "/gnu/store/", "/app/"};

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string errno_text() {
    return std::strerror(errno);
}

bool package_managed(const std::string& real_path) {
    if (real_path.rfind("/usr/local/", 0) == 0) return false;
    for (std::string_view prefix : kManagedPrefixes)
        if (real_path.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

Status check_install_target(const std::string& program_path) {
    std::error_code ec;
    const std::string real = std::filesystem::canonical(program_path, ec).string();
    if (ec) return fail("找不到正在运行的程序文件");
    const std::string folder = folder_of(real);
    if (std::filesystem::exists(folder + "/CMakeCache.txt", ec))
        return fail("程序是从构建文件夹运行的，请重新构建，而不是更新它");
    if (package_managed(real)) return fail("程序由系统的软件包管理，请用软件包管理器更新");
    if (::access(folder.c_str(), W_OK) != 0) return fail("程序所在的文件夹不可写：" + folder);
    return ok_status();
}

Result<StagedUpdate> stage_update(const std::string& program_path, std::string_view archive,
                                  std::uint64_t max_unpacked) {
    std::error_code ec;
    const std::string real = std::filesystem::canonical(program_path, ec).string();
    if (ec) return fail("找不到正在运行的程序文件");
    StagedUpdate staged;
    staged.program = real;
    std::string folder = folder_of(real) + "/" + std::string(kStagingPrefix) + "XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)  // mode 0700
        return fail("无法在程序旁建立临时文件夹：" + errno_text());
    staged.folder = folder;
    staged.incoming = folder + "/" + std::string(kReleaseEntry);
    if (Status s = unpack_program(archive, kReleaseEntry, staged.incoming, max_unpacked); !s.ok()) {
        discard(staged);
        return fail(s.error());
    }
    return staged;
}

Status swap_in(StagedUpdate& staged) {
    const std::string kept = staged.folder + "/" + std::string(kKeptName);
    if (::link(staged.program.c_str(), kept.c_str()) != 0) {
        const std::string why = errno_text();
        discard(staged);
        return fail("无法保留现在的程序：" + why);
    }
    staged.kept = kept;
    if (::rename(staged.incoming.c_str(), staged.program.c_str()) != 0) {
        const std::string why = errno_text();
        discard(staged);
        return fail("无法替换程序：" + why);
    }
    return ok_status();
}

Status roll_back(const StagedUpdate& staged) {
    if (staged.kept.empty() || ::rename(staged.kept.c_str(), staged.program.c_str()) != 0) {
        const std::string why = errno_text();
        return fail("无法放回原来的程序：" + why);
    }
    discard(staged);
    return ok_status();
}

void discard(const StagedUpdate& staged) {
    if (staged.folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(staged.folder, ec);
}

}  // namespace gyrolune::updates
