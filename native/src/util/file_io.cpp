#include "util/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>

#include "log/log.h"

namespace gyrolune::util {
namespace {

// Folder and file name of a path ("." when it has no folder).
std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Writes all of `bytes`, through short writes and interruptions.
int write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes, flushes to disk and closes `fd`; the descriptor is closed whatever happens. A failed
// close counts: the data may not have reached the file.
int finish_file(int fd, std::string_view bytes) {
    int error = write_all(fd, bytes);
    if (error == 0) {
        while (::fsync(fd) != 0) {
            if (errno != EINTR) {
                error = errno;
                break;
            }
        }
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Makes the rename itself durable. The new file is in place whatever this answers, so a failure is
// only logged: reporting the settings as unsaved now would contradict the file.
void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        gesture::log_line("settings folder could not be opened to flush it: " +
                          os_error_text(errno));
        return;
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {
        gesture::log_line("settings folder could not be flushed: " + os_error_text(errno));
    }
    if (::close(fd) != 0)
        gesture::log_line("settings folder could not be closed: " + os_error_text(errno));
}

std::atomic<unsigned> temp_counter{0};

// Removes a temporary file that is no longer wanted; a failure is only logged.
void remove_temp(const std::string& temp) {
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        gesture::log_line("temporary settings file " + temp +
                          " could not be removed: " + os_error_text(errno));
    }
}

}  // namespace

std::string os_error_text(int error_number) {
    struct Known {
        int number;
        std::string_view name;
        std::string_view text;
    };
    static constexpr Known kKnown[] = {
        {EPERM, "EPERM", "不允许这样操作"},
        {ENOENT, "ENOENT", "文件或文件夹不存在"},
        {EIO, "EIO", "读写磁盘出错"},
        {EBADF, "EBADF", "文件已经关闭"},
        {EAGAIN, "EAGAIN", "资源暂时不可用"},
        {ENOMEM, "ENOMEM", "内存不够"},
        {EACCES, "EACCES", "没有权限"},
        {EBUSY, "EBUSY", "正被占用"},
        {EEXIST, "EEXIST", "已经存在"},
        {EXDEV, "EXDEV", "不能跨文件系统移动"},
        {ENOTDIR, "ENOTDIR", "路径中有一段不是文件夹"},
        {EISDIR, "EISDIR", "这是一个文件夹"},
        {EINVAL, "EINVAL", "参数不对"},
        {ENFILE, "ENFILE", "系统打开的文件太多"},
        {EMFILE, "EMFILE", "打开的文件太多"},
        {ETXTBSY, "ETXTBSY", "文件正在运行"},
        {EFBIG, "EFBIG", "文件太大"},
        {ENOSPC, "ENOSPC", "磁盘空间不足"},
        {EROFS, "EROFS", "文件系统是只读的"},
        {EMLINK, "EMLINK", "链接太多"},
        {ENAMETOOLONG, "ENAMETOOLONG", "名字太长"},
        {ENOTEMPTY, "ENOTEMPTY", "文件夹不是空的"},
        {ELOOP, "ELOOP", "符号链接绕了太多层"},
        {EDQUOT, "EDQUOT", "超出了磁盘配额"},
    };
    for (const Known& known : kKnown) {
        if (known.number == error_number)
            return std::string(known.text) + "（" + std::string(known.name) + "）";
    }
    return "系统错误 " + std::to_string(error_number);
}

FileRead read_file(const std::string& path) {
    FileRead out;
    // Non-blocking, so that a pipe put in the file's place cannot stall the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        out.error = errno;
        out.outcome = errno == ENOENT ? FileRead::Outcome::missing : FileRead::Outcome::failed;
        return out;
    }
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        error = EFBIG;
    }
    char buffer[16384];
    while (error == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
        } else if (n == 0) {
            break;
        } else if (out.bytes.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
            error = EFBIG;  // it grew while being read
        } else {
            out.bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        out.outcome = (error == EISDIR || error == EINVAL) && !S_ISREG(st.st_mode)
                          ? FileRead::Outcome::not_file
                          : FileRead::Outcome::failed;
        out.error = error;
        out.bytes.clear();
        return out;
    }
    out.outcome = FileRead::Outcome::read;
    return out;
}

std::string resolve_link(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string out(real);
    ::free(real);
    // Only a regular file is replaced through the link: a link to /dev/zero must never lead to
    // the device node being renamed over.
    if (::stat(out.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path;
    return out;
}

std::string link_end(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {  // as many as the system itself follows
        char to[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), to, sizeof to);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof to) {
            if (hop == 0) return path;  // no link
            break;
        }
        const std::string next(to, static_cast<std::size_t>(n));
        at = next.front() == '/' ? next : joined(folder_of(at), next);
    }
    // "a/../b" read as the system reads it: the folder's own path, then the name.
    char* folder = ::realpath(folder_of(at).c_str(), nullptr);
    if (folder == nullptr) return at;
    const std::string out = joined(folder, name_of(at));
    ::free(folder);
    return out;
}

namespace {

// Writes `bytes` to a fresh file beside `path` (so that a rename never crosses file systems), with
// the permission bits of the regular file at `path` when there is one, flushed to disk and closed.
// Answers the errno (0 on success) and the new file's path in `temp`; on failure nothing is left.
int write_beside(const std::string& path, std::string_view bytes, std::string& temp) {
    const std::string folder = folder_of(path);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = joined(folder, "." + name_of(path) + ".tmp-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(temp_counter.fetch_add(1)));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;

    int error = 0;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        if (::fchmod(fd, existing.st_mode & 07777) != 0) error = errno;
    }
    if (error == 0) {
        error = finish_file(fd, bytes);
    } else {
        ::close(fd);  // already failing; its own result adds nothing
    }
    if (error != 0) remove_temp(temp);
    return error;
}

}  // namespace

int write_file_atomically(const std::string& path, std::string_view bytes) {
    std::string temp;
    if (const int error = write_beside(path, bytes, temp); error != 0) return error;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        remove_temp(temp);
        return error;
    }
    sync_folder(folder_of(path));
    return 0;
}

int exchange_file(const std::string& path, std::string_view bytes, std::string& displaced) {
    displaced.clear();
    // An exchange would carry a folder standing there away under the temporary name.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
    std::string temp;
    if (const int error = write_beside(path, bytes, temp); error != 0) return error;
    // A file put there between two attempts (by a writer that does not exchange) is exchanged
    // in the next one; a handful of attempts ends even a writer that deletes and creates in a loop.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
            displaced = temp;
            sync_folder(folder_of(path));
            return 0;
        }
        if (errno == ENOENT &&
            ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            sync_folder(folder_of(path));
            return 0;
        }
        if (errno == EEXIST) continue;
        const int error = errno;
        remove_temp(temp);
        return error == ENOSYS || error == EOPNOTSUPP ? EINVAL : error;
    }
    remove_temp(temp);
    return EEXIST;
}

namespace {

// "<folder>/<stem>.<tag>-<n><extension>" beside `path`.
struct AsideNames {
    AsideNames(const std::string& path, std::string_view tag) : folder(folder_of(path)) {
        stem = name_of(path);
        if (const auto dot = stem.rfind('.'); dot != std::string::npos && dot != 0) {
            extension = stem.substr(dot);
            stem.resize(dot);
        }
        stem += '.';
        stem += tag;
    }
    std::string nth(unsigned n) const {
        return joined(folder, stem + "-" + std::to_string(n) + extension);
    }
    std::string folder, stem, extension;
};

constexpr unsigned kMostAside = 100000;

}  // namespace

std::string move_aside(const std::string& path, std::string_view tag, int& error) {
    return move_aside(path, path, tag, error);
}

std::string move_aside(const std::string& path, const std::string& beside, std::string_view tag,
                       int& error) {
    const AsideNames names(beside, tag);
    for (unsigned n = 1; n <= kMostAside; ++n) {
        const std::string aside = names.nth(n);
        // Never onto a file already there: a rename that refuses to replace, or, where the file
        // system has none, a hard link (which never replaces) and then the old name taken away.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            error = errno;
            return {};
        }
        if (::link(path.c_str(), aside.c_str()) != 0) {
            if (errno == EEXIST) continue;
            error = errno;
            return {};
        }
        if (::unlink(path.c_str()) != 0) {
            error = errno;
            (void)::unlink(aside.c_str());
            return {};
        }
        return aside;
    }
    error = EEXIST;
    return {};
}

std::string copy_aside(const std::string& path, std::string_view bytes, int& error,
                       std::string_view tag) {
    const AsideNames names(path, tag);
    for (unsigned n = 1; n <= kMostAside; ++n) {
        const std::string copy = names.nth(n);
        // O_EXCL: an earlier copy is never overwritten, even by a second process racing this one.
        const int fd =
            ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = errno;
            return {};
        }
        error = finish_file(fd, bytes);
        if (error != 0) {
            // A partial copy is worth nothing; the original is still in place.
            if (::unlink(copy.c_str()) != 0) {
                gesture::log_line("partial copy " + copy +
                                  " could not be removed: " + os_error_text(errno));
            }
            return {};
        }
        return copy;
    }
    error = EEXIST;
    return {};
}

}  // namespace gyrolune::util
