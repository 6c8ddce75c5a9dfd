// Helpers of the event source's integration tests: a keyboard and pointer driven with XTest on a
// connection of the test's own, an X server of the test's own that can be stopped and started
// again on the same display number, and a log of the listener's lines that can be waited on.
#pragma once

#include "platform/linux/base/x11.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/temp_dir.h"
#include "gesture/event_tap.h"
#include "platform/event_source.h"
#include "platform/linux/input/event_source_x11_errors.h"

extern char** environ;

namespace gyrolune::testing {

// The stream's next event, or `ended` when none came in time (the stream is then interrupted).
// The stream is read on the calling thread: a connection that breaks stays locked by the thread
// that saw it break, so a stream is used and closed on one thread only.
inline platform::InputEvent next_within(platform::EventStream& stream,
                                        std::chrono::milliseconds limit) {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    std::thread alarm([&] {
        std::unique_lock lock(mu);
        if (!cv.wait_for(lock, limit, [&] { return done; })) stream.interrupt();
    });
    const platform::InputEvent event = stream.next();
    {
        std::lock_guard lock(mu);
        done = true;
    }
    cv.notify_all();
    alarm.join();
    return event;
}

// The listener's log and standard-error lines, kept in memory.
class TapLog {
  public:
    gesture::TapServices services() {
        gesture::TapServices s;
        s.log = [this](std::string_view line) { add(lines_, line); };
        s.print_error = [this](std::string_view line) { add(errors_, line); };
        s.rotate_log = [] {};
        return s;
    }

    // Waits until `line` was logged `count` times (by default for a minute: a busy machine).
    bool wait_for(const std::string& line, int count,
                  std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        std::unique_lock lock(mu_);
        return cv_.wait_for(lock, limit, [&] {
            int seen = 0;
            for (const auto& l : lines_) seen += l == line;
            return seen >= count;
        });
    }
    bool wait_for_prefix(const std::string& prefix,
                         std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        std::unique_lock lock(mu_);
        return cv_.wait_for(lock, limit, [&] { return !first_locked(prefix).empty(); });
    }
    std::string first_with_prefix(const std::string& prefix) {
        std::lock_guard lock(mu_);
        return first_locked(prefix);
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mu_);
        return lines_;
    }
    std::vector<std::string> errors() {
        std::lock_guard lock(mu_);
        return errors_;
    }

  private:
    void add(std::vector<std::string>& to, std::string_view line) {
        {
            std::lock_guard lock(mu_);
            to.emplace_back(line);
        }
        cv_.notify_all();
    }
    std::string first_locked(const std::string& prefix) const {
        for (const auto& l : lines_) {
            if (l.starts_with(prefix)) return l;
        }
        return "";
    }

    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
    std::vector<std::string> errors_;
};

// XTest on its own connection (to $DISPLAY by default); every key pressed here is released again
// at the end. The connection outlives its server: it is a listener connection, whose loss Xlib
// reports to it instead of ending the process, and closing it then only frees it.
class KeyboardHands {
  public:
    explicit KeyboardHands(const std::string& display = "") {
        auto opened = platform::linux_host::ListenerDisplay::open(display);
        if (opened.ok()) connection_ = std::move(opened).value();
        display_ = connection_ ? connection_->get() : nullptr;
    }
    ~KeyboardHands() {
        if (!display_) return;
        // Reading finds a server that went away (nothing is written: every request was synced).
        XPending(display_);
        if (!connection_->lost()) release_all();
    }
    Display* display() const { return display_; }
    void press(unsigned code) {
        XTestFakeKeyEvent(display_, code, 1, 0);
        held_.insert(code);
    }
    void release(unsigned code) {
        XTestFakeKeyEvent(display_, code, 0, 0);
        held_.erase(code);
    }
    void release_all() {
        while (!held_.empty()) release(*held_.rbegin());
        XSync(display_, 0);
    }
    // Holds Control+Alt until the listener logs the start of a stroke: the listener's selection may
    // not be in place the moment its tap exists. False when no stroke started.
    bool start_stroke(TapLog& log) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            press(XKeysymToKeycode(display_, XK_Control_L));
            press(XKeysymToKeycode(display_, XK_Alt_L));
            XSync(display_, 0);
            if (log.wait_for("stroke start (modifiers held)", 1, std::chrono::milliseconds(200)))
                return true;
            release_all();
        }
        return false;
    }

  private:
    std::unique_ptr<platform::linux_host::ListenerDisplay> connection_;
    Display* display_ = nullptr;
    std::set<unsigned> held_;
};

// An Xvfb of the test's own, started again on the same display number after a stop. The number
// is picked from a high range (other test runs' servers take the lowest free ones) and the next
// one is tried when it is taken.
class PrivateXServer {
  public:
    ~PrivateXServer() { stop(); }

    bool start() {
        if (!number_.empty()) return start_on(number_);
        for (int n = 0; n < 40; ++n) {
            if (start_on(std::to_string(600 + (::getpid() + n * 7) % 300))) return true;
        }
        return false;
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    std::string display() const { return ":" + number_; }
    std::string log() const {
        std::ifstream in(dir_ / "xvfb.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    bool start_on(const std::string& wanted) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        std::vector<std::string> args = {
            "Xvfb",       ":" + wanted, "-displayfd", std::to_string(fds[1]), "-screen", "0",
            "800x600x24", "-nolisten",  "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = (dir_ / "xvfb.log").string();
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            pid_ = -1;
            return false;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 10000) > 0) {
            char buf[16];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
        if (number.empty()) {
            stop();
            return false;
        }
        number_ = number;
        return true;
    }

    TempDir folder_{"xvfb"};
    const std::filesystem::path& dir_ = folder_.root();
    pid_t pid_ = -1;
    std::string number_;
};

}  // namespace gyrolune::testing
