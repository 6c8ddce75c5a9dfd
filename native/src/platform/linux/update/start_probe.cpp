// Both sides of the start probe: running a staged program in its probe mode, and the probe mode of
// this program, which loads (the loader has resolved every library by the time it runs), checks
// that its file is whole and its page decodes, and says so.
#include "platform/linux/update/start_probe.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/linux/base/child_spawn.h"
#include "platform/linux/page/brotli_stream.h"
#include "platform/updates.h"
#include "util/file_io.h"

extern char** environ;

namespace gyrolune::platform {
namespace linux_host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kKeptOutputBytes = 8 * 1024;
constexpr std::size_t kReasonLineBytes = 240;

// The first non-empty line of `text`, without the "{program}: " a loader message starts with, cut
// to kReasonLineBytes at a character boundary.
std::string first_line(std::string_view text, const std::string& program) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty()) continue;
        const std::string prefix = program + ": ";
        if (line.substr(0, prefix.size()) == prefix) line.remove_prefix(prefix.size());
        if (line.size() > kReasonLineBytes) {
            std::size_t cut = kReasonLineBytes;
            while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
            line = line.substr(0, cut);
        }
        return std::string(line);
    }
    return {};
}

bool has_line(std::string_view text, std::string_view wanted) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (text.substr(0, end) == wanted) return true;
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return false;
}

std::string with_line(std::string head, const std::string& line) {
    return line.empty() ? head : head + "（" + line + "）";
}

// The environment of the probe: ours with LD_BIND_NOW=1 in place of any value it had.
std::vector<std::string> probe_environment() {
    std::vector<std::string> out;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e)
        if (std::strncmp(*e, "LD_BIND_NOW=", 12) != 0) out.emplace_back(*e);
    out.emplace_back("LD_BIND_NOW=1");
    return out;
}

// Reads both pipes until they close or the deadline passes; keeps the first bytes of each.
void collect(int out_fd, int err_fd, Clock::time_point deadline, std::string& out,
             std::string& err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        if (::poll(fds, 2, static_cast<int>(left)) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                const std::size_t room =
                    kKeptOutputBytes - std::min(kKeptOutputBytes, sinks[i]->size());
                sinks[i]->append(buffer, std::min<std::size_t>(room, static_cast<std::size_t>(n)));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Waits for `pid` until the deadline; kills it when it is still running then. Answers its status,
// or nothing when it had to be killed (or its status is lost).
std::optional<int> reap(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return std::nullopt;  // reaped elsewhere: no status to read
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
}

// Whether the file of this process is at least as long as its ELF headers say it is.
Status check_own_file() {
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::string("程序文件打不开：") + util::os_error_text(errno));
    ElfW(Ehdr) header{};
    struct stat st {};
    const bool read_ok = ::pread(fd, &header, sizeof header, 0) == sizeof header;
    const bool stat_ok = ::fstat(fd, &st) == 0;
    std::uint64_t need = sizeof header;
    std::vector<ElfW(Phdr)> segments(read_ok ? header.e_phnum : 0);
    const std::size_t table = segments.size() * sizeof(ElfW(Phdr));
    const bool table_ok =
        table == 0 || ::pread(fd, segments.data(), table, static_cast<off_t>(header.e_phoff)) ==
                          static_cast<ssize_t>(table);
    ::close(fd);
    if (!read_ok || !stat_ok || !table_ok) return fail("程序文件读不全");
    need = std::max<std::uint64_t>(need, header.e_phoff + table);
    if (header.e_shoff != 0)
        need = std::max<std::uint64_t>(
            need, header.e_shoff + std::uint64_t{header.e_shnum} * header.e_shentsize);
    for (const ElfW(Phdr) & p : segments)
        need = std::max<std::uint64_t>(need, p.p_offset + p.p_filesz);
    if (static_cast<std::uint64_t>(st.st_size) < need)
        return fail("程序文件不完整：只有 " + std::to_string(st.st_size) + " 字节，应有 " +
                    std::to_string(need) + " 字节");
    return ok_status();
}

}  // namespace

Status probe_start(const std::string& program, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return fail(std::string("无法运行（") + util::os_error_text(errno) + "）");
    if (::pipe2(err, O_CLOEXEC) != 0) {
        const int e = errno;
        ::close(out[0]);
        ::close(out[1]);
        return fail(std::string("无法运行（") + util::os_error_text(e) + "）");
    }
    ChildSpawn spawn;
    spawn.input_from_null();
    spawn.place(out[1], 1);
    spawn.place(err[1], 2);
    sigset_t all;
    sigfillset(&all);
    spawn.default_signals(all);

    std::vector<std::string> env = probe_environment();
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    std::string argument(kProbeArgument);
    char* argv[] = {path.data(), argument.data(), nullptr};

    pid_t pid = -1;
    const int rc = spawn.start(&pid, program.c_str(), argv, envp.data());
    ::close(out[1]);
    ::close(err[1]);
    std::string said, complained;
    if (rc == 0) collect(out[0], err[0], deadline, said, complained);
    ::close(out[0]);
    ::close(err[0]);
    if (rc != 0) return fail(std::string("无法运行（") + util::os_error_text(rc) + "）");

    const std::optional<int> status = reap(pid, deadline);
    const std::string line = first_line(complained, program);
    if (!status) {
        const auto seconds = (limit.count() + 999) / 1000;
        return fail(with_line(std::to_string(seconds) + " 秒内没有答复", line));
    }
    if (WIFSIGNALED(*status)) {
        const char* name = sigabbrev_np(WTERMSIG(*status));
        return fail(with_line(
            "被信号 " + (name ? "SIG" + std::string(name) : std::to_string(WTERMSIG(*status))) +
                " 终止",
            line));
    }
    if (WEXITSTATUS(*status) != 0)
        return fail(with_line("退出码 " + std::to_string(WEXITSTATUS(*status)), line));
    if (!has_line(said, kProbeAnswer)) return fail(with_line("没有报告启动成功", line));
    return ok_status();
}

}  // namespace linux_host

int answer_start_probe(std::span<const PageAsset> page) {
    Status whole = linux_host::check_own_file();
    for (const PageAsset& asset : page) {
        if (!whole.ok()) break;
        if (auto plain = linux_host::brotli_decode(asset.brotli); !plain.ok())
            whole = fail("页面文件 " + std::string(asset.key) + " 损坏：" + plain.error());
    }
    if (!whole.ok()) {
        std::fputs(("GyroLune: " + whole.error() + "\n").c_str(), stderr);
        return 1;
    }
    std::fputs((std::string(kProbeAnswer) + "\n").c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace gyrolune::platform
