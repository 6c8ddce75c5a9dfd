// The sound server failing in the middle of a volume change: frozen (it holds the connection and
// never answers) or killed after the device was found. Every call ends within its deadlines with
// the failure, nothing hangs, and once a server is back the next change works.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "../support/temp_dir.h"
#include "platform/linux/system/system_parts.h"
#include "system/volume.h"

extern char** environ;

namespace gyrolune::testing {
namespace {

using namespace std::chrono_literals;

// Far beyond the deadlines of one call (1.5 s to connect, 1 s per request): only a hang gets here.
constexpr auto kHang = 20s;

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A PulseAudio daemon of this test alone, with a null sink as the default output.
class SoundServer {
  public:
    explicit SoundServer(std::string dir) : dir_(std::move(dir)) {}
    ~SoundServer() { stop(SIGKILL); }

    bool start() {
        std::vector<std::string> env_text = {"XDG_RUNTIME_DIR=" + dir_,
                                             "PULSE_RUNTIME_PATH=" + dir_, "HOME=" + dir_};
        for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
        std::vector<char*> env;
        for (auto& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        std::vector<std::string> args_text = {
            "pulseaudio",     "-n",
            "--daemonize=no", "--exit-idle-time=-1",
            "--disable-shm",  "--load=module-native-protocol-unix auth-anonymous=1"};
        std::vector<char*> args;
        for (auto& a : args_text) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        const int spawned =
            posix_spawnp(&pid_, "pulseaudio", &files, nullptr, args.data(), env.data());
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) return false;
        for (int i = 0; i < 100; ++i) {
            if (run("pactl info")) {
                return run("pactl load-module module-null-sink sink_name=gyrolune_reliability") &&
                       run("pactl set-default-sink gyrolune_reliability");
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    void freeze() { ::kill(pid_, SIGSTOP); }
    void thaw() { ::kill(pid_, SIGCONT); }
    void stop(int signal) {
        if (pid_ <= 0) return;
        // A frozen server is killed as it stands: continued first, it would answer the
        // requests already waiting on its socket before the signal lands.
        ::kill(pid_, signal);
        if (signal != SIGKILL) ::kill(pid_, SIGCONT);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    std::string dir_;
    pid_t pid_ = -1;
};

class SoundServerFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!run("command -v pulseaudio") || !run("command -v pactl"))
            GTEST_SKIP() << "no pulseaudio";
        ::setenv("PULSE_SERVER", ("unix:" + dir_ + "/native").c_str(), 1);
        server_ = std::make_unique<SoundServer>(dir_);
        ASSERT_TRUE(server_->start()) << "pulseaudio did not start";
        audio_ = platform::linux_system::make_audio();
    }
    void TearDown() override {
        server_.reset();
        ::unsetenv("PULSE_SERVER");
    }

    // Runs `call` on a thread of its own and answers its result, or fails the test when it does
    // not come back.
    template <class F>
    auto within_deadline(F call, const char* what) {
        auto result = std::async(std::launch::async, call);
        EXPECT_EQ(result.wait_for(kHang), std::future_status::ready) << what << " hangs";
        return result.get();
    }

    TempDir folder_{"pulse"};
    const std::string dir_ = folder_.root().string();
    std::unique_ptr<SoundServer> server_;
    std::unique_ptr<platform::Audio> audio_;
};

TEST_F(SoundServerFaults, AFrozenServerFailsTheCallInsteadOfHangingIt) {
    auto device = audio_->default_output();
    ASSERT_NE(device, nullptr);
    server_->freeze();
    EXPECT_FALSE(within_deadline([&] { return device->set_volume(0.25); },
                                 "a level written to a frozen server"));
    EXPECT_FALSE(within_deadline([&] { return device->set_muted(true); },
                                 "a mute written to a frozen server"));
    const Result<std::string> step = within_deadline(
        [&] { return system::step_volume(*audio_, system::Direction::up); }, "a step");
    ASSERT_FALSE(step.ok());
    EXPECT_FALSE(step.error().empty());

    // Back to life: the next change goes through.
    server_->thaw();
    EXPECT_TRUE(
        within_deadline([&] { return system::step_volume(*audio_, system::Direction::up).ok(); },
                        "a step on the thawed server"));
}

TEST_F(SoundServerFaults, AServerKilledBetweenFindingTheDeviceAndWritingToItFailsTheWrite) {
    auto device = audio_->default_output();
    ASSERT_NE(device, nullptr);
    server_->stop(SIGKILL);
    EXPECT_FALSE(within_deadline([&] { return device->set_volume(0.25); },
                                 "a level written to a dead server"));
    EXPECT_FALSE(within_deadline([&] { return device->set_muted(true); },
                                 "a mute written to a dead server"));
    const Result<std::string> mute =
        within_deadline([&] { return system::toggle_mute(*audio_); }, "a mute");
    ASSERT_FALSE(mute.ok());
    EXPECT_EQ(mute.error(), "找不到声音输出设备");

    // A new server: a new call finds it.
    server_ = std::make_unique<SoundServer>(dir_);
    ASSERT_TRUE(server_->start()) << "pulseaudio did not start again";
    EXPECT_TRUE(within_deadline([&] { return system::toggle_mute(*audio_).ok(); },
                                "a mute on the new server"));
}

// Killed while a call waits for the server's answer: the call ends as soon as the connection
// drops, with the failure.
TEST_F(SoundServerFaults, AServerKilledWhileACallWaitsEndsTheCall) {
    server_->freeze();
    auto step = std::async(std::launch::async,
                           [&] { return system::step_volume(*audio_, system::Direction::down); });
    std::this_thread::sleep_for(300ms);
    server_->stop(SIGKILL);
    ASSERT_EQ(step.wait_for(kHang), std::future_status::ready) << "the call hangs";
    const Result<std::string> r = step.get();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "找不到声音输出设备");
}

}  // namespace
}  // namespace gyrolune::testing
