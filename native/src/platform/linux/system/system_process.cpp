// Running a command-line tool: posix_spawnp with argv (no shell), standard input from /dev/null,
// no descriptor of ours but the two pipes,
// both output streams drained together (so neither pipe can fill up and stall the tool), and a
// time limit after which the tool and everything it started are killed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "platform/linux/base/child_spawn.h"
#include "platform/linux/system/system_parts.h"
#include "util/file_io.h"

namespace gyrolune::platform::linux_system {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr std::size_t kOutputCap = 4 << 20;  // per stream; the rest is read and dropped

struct Pipe {
    int read = -1, write = -1;
    bool open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    void close_write() {
        if (write >= 0) ::close(write);
        write = -1;
    }
    ~Pipe() {
        close_write();
        if (read >= 0) ::close(read);
    }
};

std::string error_text(int code) {
    return util::os_error_text(code);
}

// Reads what is there; false at end of stream.
bool drain(int fd, std::string& into) {
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            std::size_t room = into.size() < kOutputCap ? kOutputCap - into.size() : 0;
            into.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

class SpawnRunner : public ToolRunner {
  public:
    ToolOutcome run(const std::vector<std::string>& argv,
                    std::chrono::milliseconds limit) override {
        ToolOutcome outcome;
        if (argv.empty()) {
            outcome.start_error = error_text(EINVAL);
            return outcome;
        }
        Pipe out, err;
        if (!out.open() || !err.open()) {
            outcome.start_error = error_text(errno);
            return outcome;
        }

        linux_host::ChildSpawn spawn;
        spawn.input_from_null();
        spawn.place(out.write, 1);
        spawn.place(err.write, 2);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGCHLD);
        spawn.default_signals(defaults);
        spawn.own_group();  // so a kill reaches its children too

        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = 0;
        const int rc = spawn.start(&pid, args[0], args.data(), nullptr, true);
        out.close_write();
        err.close_write();
        if (rc != 0) {
            outcome.start_error = error_text(rc);
            return outcome;
        }
        ::fcntl(out.read, F_SETFL, O_NONBLOCK);
        ::fcntl(err.read, F_SETFL, O_NONBLOCK);

        auto deadline = SteadyClock::now() + limit;
        bool out_open = true, err_open = true, exited = false;
        int status = 0;
        for (;;) {
            if (!exited) {
                pid_t done = ::waitpid(pid, &status, WNOHANG);
                exited = done == pid;
            }
            // Once the tool has ended, whatever is still buffered is read; a child it left behind
            // holding the pipes open does not keep us waiting.
            if (exited) {
                if (out_open) drain(out.read, outcome.out);
                if (err_open) drain(err.read, outcome.err);
                break;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              SteadyClock::now());
            if (left.count() <= 0) {
                ::kill(-pid, SIGKILL);
                ::kill(pid, SIGKILL);
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                outcome.state = ToolOutcome::State::timed_out;
                return outcome;
            }
            pollfd fds[2];
            nfds_t n = 0;
            if (out_open) fds[n++] = {out.read, POLLIN, 0};
            if (err_open) fds[n++] = {err.read, POLLIN, 0};
            int wait_ms = static_cast<int>(std::min<long long>(left.count(), 50));
            if (n == 0) {
                ::usleep(static_cast<useconds_t>(wait_ms) *
                         1000);  // both closed: wait for the exit
                continue;
            }
            if (::poll(fds, n, wait_ms) < 0) {
                if (errno != EINTR) ::usleep(static_cast<useconds_t>(wait_ms) * 1000);
                continue;
            }
            for (nfds_t i = 0; i < n; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                bool is_out = fds[i].fd == out.read;
                bool still_open = drain(fds[i].fd, is_out ? outcome.out : outcome.err);
                (is_out ? out_open : err_open) = still_open;
            }
        }
        if (WIFSIGNALED(status)) {
            outcome.state = ToolOutcome::State::signalled;
            outcome.code = WTERMSIG(status);
        } else {
            outcome.state = ToolOutcome::State::exited;
            outcome.code = WEXITSTATUS(status);
        }
        return outcome;
    }
};

}  // namespace

std::unique_ptr<ToolRunner> make_tool_runner() {
    return std::make_unique<SpawnRunner>();
}

}  // namespace gyrolune::platform::linux_system
