#include "updates/rollback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "updates/install.h"

namespace gyrolune::updates {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSmallFileBytes = 16 * 1024;

std::string errno_text() {
    return std::strerror(errno);
}

std::string in_folder(const std::string& folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

std::string notice_path(const fs::path& program) {
    return (program.parent_path() / ("." + program.filename().string() + ".rolled-back")).string();
}

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno_text());
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return ok_status();
}

// Writes `bytes` to a new file at `path` (which must not exist) and syncs it.
Status write_new_file(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(errno_text());
    Status written = write_all(fd, bytes);
    if (written.ok() && ::fsync(fd) != 0) written = fail(errno_text());
    ::close(fd);
    if (!written.ok()) ::unlink(path.c_str());
    return written;
}

// The content of a small regular file (no link followed), or nothing.
std::optional<std::string> read_small_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && out.size() <= kSmallFileBytes)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    if (n < 0 || out.size() > kSmallFileBytes) return std::nullopt;
    return out;
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return out;
}

}  // namespace

Status write_start_marker(const std::string& folder, const StartMarker& marker) {
    for (const std::string* value : {&marker.program, &marker.running_version, &marker.new_version})
        if (value->find('\n') != std::string::npos) return fail("程序路径或版本号里有换行符");
    const std::string text =
        marker.program + "\n" + marker.running_version + "\n" + marker.new_version + "\n";
    if (Status s = write_new_file(in_folder(folder, kStartMarkerName), text); !s.ok())
        return fail("无法写下新版本的启动标记：" + s.error());
    return ok_status();
}

bool start_unconfirmed(const std::string& folder) {
    struct stat st {};
    return ::lstat(in_folder(folder, kStartMarkerName).c_str(), &st) == 0;
}

Result<StartMarker> claim_rollback(const std::string& folder) {
    const std::string claimed = in_folder(folder, kClaimedMarkerName);
    if (::rename(in_folder(folder, kStartMarkerName).c_str(), claimed.c_str()) != 0)
        return fail("the start marker is gone: " + errno_text());
    const auto text = read_small_file(claimed);
    const std::vector<std::string> lines = lines_of(text.value_or(""));
    if (lines.size() != 3 || lines[0].empty()) return fail("the start marker is unreadable");
    return StartMarker{lines[0], lines[1], lines[2]};
}

Status put_previous_back(const std::string& folder, const StartMarker& marker,
                         std::string_view reason) {
    const fs::path program(marker.program);
    std::error_code ec;
    if (!program.is_absolute() ||
        fs::weakly_canonical(fs::path(folder).parent_path(), ec) != program.parent_path())
        return fail("the start marker names a program outside the staging folder's parent");
    const std::string kept = in_folder(folder, kKeptName);
    if (::rename(kept.c_str(), marker.program.c_str()) != 0)
        return fail("the previous program could not be put back: " + errno_text());

    // The notice is written whole under a temporary name, then renamed into place.
    std::string line(reason);
    std::replace(line.begin(), line.end(), '\n', ' ');
    const std::string notice = notice_path(program);
    const std::string part = notice + ".part";
    ::unlink(part.c_str());
    Status told = write_new_file(part, marker.new_version + "\n" + line + "\n");
    if (told.ok() && ::rename(part.c_str(), notice.c_str()) != 0) {
        told = fail(errno_text());
        ::unlink(part.c_str());
    }
    fs::remove_all(folder, ec);
    if (!told.ok())
        return fail("the previous program is back, but no notice was left: " + told.error());
    return ok_status();
}

void confirm_start(const std::string& program_path) {
    std::error_code ec;
    const fs::path real = fs::canonical(program_path, ec);
    if (ec) return;
    for (const auto& entry : fs::directory_iterator(real.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kStagingPrefix, 0) != 0) continue;
        if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;
        const std::string folder = entry.path().string();
        // Once the marker is unlinked no guard can claim it; a claimed one belongs to its guard.
        if (::unlink(in_folder(folder, kStartMarkerName).c_str()) != 0 &&
            fs::exists(in_folder(folder, kClaimedMarkerName), ec))
            continue;
        fs::remove_all(entry.path(), ec);
    }
}

std::optional<RollbackNotice> take_rollback_notice(const std::string& program_path) {
    std::error_code ec;
    const fs::path real = fs::canonical(program_path, ec);
    if (ec) return std::nullopt;
    const std::string path = notice_path(real);
    const auto text = read_small_file(path);
    if (!text) return std::nullopt;
    if (::unlink(path.c_str()) != 0) return std::nullopt;
    std::vector<std::string> lines = lines_of(*text);
    if (lines.empty() || lines[0].empty()) return std::nullopt;
    lines.resize(2);
    return RollbackNotice{lines[0], lines[1]};
}

}  // namespace gyrolune::updates
