// The rig of the remote desktop portal's tests: the tests' own portal (tools/desktop_stand_in
// remote-desktop) on the case's private session bus, and a main loop on a thread of its own, as
// the application's runs beside the key-posting worker.
#pragma once

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/temp_dir.h"
#include "platform/linux/portal/portal_remote_desktop.h"

namespace gyrolune::platform::linux_portal {

using namespace std::chrono_literals;

inline std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool eventually(const std::function<bool()>& check, std::chrono::milliseconds limit = 5s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (check()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return check();
}

// desktop_stand_in MODE RECORD ARGS..., owning the portal's name until it goes.
class StandIn {
  public:
    // desktop_stand_in remote-desktop RECORD ANSWER
    StandIn(std::string record, const char* answer)
        : StandIn("remote-desktop", std::move(record), {answer}) {}
    StandIn(const char* mode, std::string record, std::vector<std::string> args)
        : record_(std::move(record)) {
        std::vector<const char*> argv = {GYROLUNE_STAND_IN, mode, record_.c_str()};
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        argv.push_back(nullptr);
        int in = -1, out = -1;
        GError* error = nullptr;
        if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv.data()), nullptr,
                                      G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_, &in, &out,
                                      nullptr, &error)) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return;
        }
        in_ = fdopen(in, "w");
        out_ = fdopen(out, "r");
        ready_ = line() == "ready";
    }
    ~StandIn() { end(SIGTERM); }

    bool ready() const { return ready_; }
    // A line on its standard input, answered "ok".
    bool tell(const char* command) {
        std::fprintf(in_, "%s\n", command);
        std::fflush(in_);
        return line() == "ok";
    }
    // SIGSTOP holds its answers back (the bus queues the calls), SIGCONT lets them go.
    void signal(int number) {
        if (pid_ > 0) kill(pid_, number);
    }
    void end(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
        in_ = out_ = nullptr;
    }
    std::string record() const { return read_all(record_); }

  private:
    std::string line() {
        char buffer[256] = {};
        if (!out_ || !std::fgets(buffer, sizeof buffer, out_)) return "";
        std::string s(buffer);
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }

    std::string record_;
    GPid pid_ = 0;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
    bool ready_ = false;
};

class RemoteDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ASSERT_NE(bus_, nullptr) << "no session bus (run under tools/with-display --private)";
        loop_ = g_main_loop_new(nullptr, FALSE);
        runner_ = std::thread([this] { g_main_loop_run(loop_); });
        ASSERT_TRUE(eventually([this] { return g_main_loop_is_running(loop_); }));
    }
    void TearDown() override {
        if (loop_) {
            g_main_loop_quit(loop_);
            runner_.join();
            g_main_loop_unref(loop_);
        }
        if (bus_) g_object_unref(bus_);
    }

    std::string record_path() const { return dir_.root().string() + "/record"; }
    std::string token_path() const {
        return dir_.root().string() + "/state/gyrolune/remote-desktop.token";
    }
    std::unique_ptr<RemoteDesktopKeys> keys(std::chrono::milliseconds limit = 5s) {
        return std::make_unique<RemoteDesktopKeys>(bus_, token_path(), limit);
    }

    gyrolune::testing::TempDir dir_;
    GDBusConnection* bus_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread runner_;
};

}  // namespace gyrolune::platform::linux_portal
