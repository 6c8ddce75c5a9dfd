#include "updates/unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace gyrolune::updates {
namespace {

struct ReadArchive {
    archive* a = archive_read_new();
    ~ReadArchive() { archive_read_free(a); }
};

// The file being written: created on the first entry, removed again unless finished.
class OutFile {
  public:
    explicit OutFile(std::string path) : path_(std::move(path)) {}
    ~OutFile() {
        if (fd_ >= 0) ::close(fd_);
        if (created_ && !kept_) ::unlink(path_.c_str());
    }
    bool create() {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
        created_ = fd_ >= 0;
        return created_;
    }
    int fd() const { return fd_; }
    Status finish() {
        if (::fchmod(fd_, 0755) != 0 || ::fsync(fd_) != 0) return fail(errno_text());
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return fail(errno_text());
        kept_ = true;
        return ok_status();
    }
    static std::string errno_text() { return std::strerror(errno); }

  private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool kept_ = false;
};

Status write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return ok_status();
}

// Why an entry's name cannot be the program's, or nothing when it is `name`.
Status check_entry_name(std::string_view path, std::string_view name) {
    if (path.empty()) return fail("更新包里有一个没有名字的条目");
    if (path.front() == '/') return fail("更新包里有以 / 开头的绝对路径");
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        if (rest.substr(0, slash) == "..") return fail("更新包里有含 .. 的路径");
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    if (path.substr(0, 2) == "./") path.remove_prefix(2);
    if (path != name) return fail("更新包里的文件不是 " + std::string(name));
    return ok_status();
}

Status check_entry_kind(archive_entry* entry) {
    if (archive_entry_hardlink(entry) != nullptr) return fail("更新包里有硬链接");
    switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
            return ok_status();
        case AE_IFLNK:
            return fail("更新包里有符号链接");
        case AE_IFDIR:
            return fail("更新包里有文件夹");
        default:
            return fail("更新包里有设备或其他特殊文件");
    }
}

std::string too_large(std::uint64_t max_bytes) {
    return "更新包解开后超过 " + std::to_string(max_bytes / (1024 * 1024)) + " MiB";
}

}  // namespace

Status unpack_program(std::string_view bytes, std::string_view name, const std::string& destination,
                      std::uint64_t max_bytes) {
    ReadArchive in;
    if (in.a == nullptr) return fail("无法读取更新包");
    archive_read_support_filter_gzip(in.a);
    archive_read_support_format_tar(in.a);
    const auto not_archive = [] { return fail("更新包不是 gzip 压缩的 tar 包"); };
    if (archive_read_open_memory(in.a, bytes.data(), bytes.size()) != ARCHIVE_OK)
        return not_archive();

    OutFile out(destination);
    std::string head;
    int entries = 0;
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(in.a, &entry);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return not_archive();
        // The format must be gzip around tar, nothing else that libarchive may guess.
        if (archive_filter_code(in.a, 0) != ARCHIVE_FILTER_GZIP) return not_archive();
        if (++entries > 1) return fail("更新包里不止一个文件");
        const char* path = archive_entry_pathname(entry);
        if (Status s = check_entry_name(path ? path : "", name); !s.ok()) return s;
        if (Status s = check_entry_kind(entry); !s.ok()) return s;
        if (archive_entry_size_is_set(entry) &&
            static_cast<std::uint64_t>(archive_entry_size(entry)) > max_bytes) {
            return fail(too_large(max_bytes));
        }
        if (!out.create()) return fail("无法写入新程序：" + OutFile::errno_text());

        std::uint64_t written = 0;
        char buffer[64 * 1024];
        for (;;) {
            const la_ssize_t n = archive_read_data(in.a, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) return not_archive();
            written += static_cast<std::uint64_t>(n);
            if (written > max_bytes) return fail(too_large(max_bytes));
            if (head.size() < 64) head.append(buffer, std::min<std::size_t>(64 - head.size(), n));
            if (Status s = write_all(out.fd(), buffer, static_cast<std::size_t>(n)); !s.ok())
                return fail("无法写入新程序：" + s.error());
        }
    }
    if (entries == 0) return fail("更新包是空的");
    if (!is_native_elf(head)) return fail("更新包里的文件不是本机能运行的程序");
    if (Status s = out.finish(); !s.ok()) return fail("无法写入新程序：" + s.error());
    return ok_status();
}

}  // namespace gyrolune::updates
