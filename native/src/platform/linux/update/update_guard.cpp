#include "platform/linux/update/update_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log/log.h"
#include "platform/linux/base/child_spawn.h"
#include "platform/updates.h"
#include "updates/rollback.h"
#include "util/file_io.h"

namespace gyrolune::platform {
namespace linux_host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReadyFd = 3;
constexpr auto kPoll = std::chrono::milliseconds(100);
constexpr int kKilledWaitMs = 5000;

std::string errno_text(int e = errno) {
    return util::os_error_text(e);
}

// Logs `line` and repeats it on standard error: the guard has no window to say it in.
void report(const std::string& line) {
    gesture::log_line(line);
    std::fputs(("GyroLune: " + line + "\n").c_str(), stderr);
}

// Through syscall(2): the C library's own declarations are not usable from C++ everywhere.
int open_pidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void kill_through(int pidfd) {
    ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
}

bool ended_within(int pidfd, std::chrono::milliseconds wait) {
    pollfd p{pidfd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(wait.count()));
    return n > 0;
}

// Closes every descriptor from 3 on except `keep`.
void close_others(int keep) {
    if (keep < 3) {
        ::close_range(3, ~0U, 0);
        return;
    }
    if (keep > 3) ::close_range(3, static_cast<unsigned>(keep - 1), 0);
    ::close_range(static_cast<unsigned>(keep + 1), ~0U, 0);
}

}  // namespace

Status start_update_guard(const std::string& guard_program, const std::string& folder,
                          std::chrono::milliseconds ready_limit) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return fail("无法建立管道：" + errno_text());
    // The write end becomes descriptor 3 in the guard; it must not already be 3 here.
    if (ready[1] == kReadyFd) {
        const int moved = ::fcntl(ready[1], F_DUPFD_CLOEXEC, kReadyFd + 1);
        ::close(ready[1]);
        ready[1] = moved;
    }
    ChildSpawn spawn;
    spawn.place(ready[1], kReadyFd);

    std::string program = guard_program, mode(kGuardArgument), where = folder;
    std::string pid = std::to_string(::getpid()), fd = std::to_string(kReadyFd);
    char* argv[] = {program.data(), mode.data(), where.data(), pid.data(), fd.data(), nullptr};
    pid_t child = -1;
    const int rc = spawn.start(&child, guard_program.c_str(), argv);
    ::close(ready[1]);
    if (rc != 0) {
        ::close(ready[0]);
        return fail("无法运行原来的程序：" + errno_text(rc));
    }

    pollfd p{ready[0], POLLIN, 0};
    char byte = 0;
    int n = 0;
    while ((n = ::poll(&p, 1, static_cast<int>(ready_limit.count()))) < 0 && errno == EINTR) {
    }
    const bool watching = n > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!watching) ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (!watching) return fail(n == 0 ? "看护进程没有答复" : "看护进程没能开始看护");
    return ok_status();
}

int watch_first_start(const std::string& folder, long pid, int ready_fd,
                      std::chrono::milliseconds limit) {
    const int pidfd = open_pidfd(static_cast<pid_t>(pid));
    if (pidfd < 0 && errno != ESRCH) {
        report("update guard FAILED: no pidfd for " + std::to_string(pid) + ": " + errno_text());
        return 1;
    }
    const char ready = '1';
    (void)!::write(ready_fd, &ready, 1);
    ::close(ready_fd);

    bool ended = pidfd < 0;
    const auto deadline = Clock::now() + limit;
    while (!ended) {
        if (!updates::start_unconfirmed(folder)) return 0;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        ended = ended_within(pidfd, std::min(left, std::chrono::milliseconds(kPoll)));
    }

    auto marker = updates::claim_rollback(folder);
    if (!marker.ok()) return 0;  // confirmed in time after all
    if (!ended) {
        kill_through(pidfd);
        ended_within(pidfd, std::chrono::milliseconds(kKilledWaitMs));
    }
    if (pidfd >= 0) ::close(pidfd);
    const auto seconds = (limit.count() + 999) / 1000;
    const std::string reason =
        ended ? "启动到一半就退出了" : std::to_string(seconds) + " 秒内没有启动完";
    if (Status back = updates::put_previous_back(folder, marker.value(), reason); !back.ok()) {
        report("update rollback FAILED: " + back.error() + " (" + folder + ")");
        return 1;
    }
    std::string program = marker->program;
    char* argv[] = {program.data(), nullptr};
    ::execv(program.c_str(), argv);
    report("update rollback: the previous program is back but could not be started: " +
           errno_text());
    return 1;
}

}  // namespace linux_host

int run_update_guard(const std::string& folder, long pid, int ready_fd) {
    linux_host::close_others(ready_fd);
    // The process that started us waits for this one; the watch goes on in a child of it.
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child > 0) return 0;
    return linux_host::watch_first_start(folder, pid, ready_fd, kGuardLimit);
}

}  // namespace gyrolune::platform
