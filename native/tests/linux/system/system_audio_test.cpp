// Volume and mute against a private PulseAudio daemon, read back with pactl.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "system/volume.h"
#include "system_rig.h"

namespace gyrolune::testing_rig {
namespace {

using system::Direction;

// A PulseAudio daemon of this test alone; with or without a null sink as the default output.
class SystemAudio : public testing::Test {
  protected:
    void SetUp() override {
        dir =
            rig().root + "/pulse-" + testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        ::setenv("PULSE_SERVER", ("unix:" + dir + "/native").c_str(), 1);
        daemon = std::make_unique<Child>(
            std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--disable-shm",
                                     "--load=module-native-protocol-unix auth-anonymous=1"},
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + dir, "PULSE_RUNTIME_PATH=" + dir,
                                     "HOME=" + dir});
        ASSERT_TRUE(wait_for(
            [] {
                return capture({"pactl", "info"}).has_value();
            },
            std::chrono::seconds(10)))
            << "pulseaudio did not start";
    }
    void TearDown() override {
        if (daemon && daemon->pid() > 0) ::kill(daemon->pid(), SIGTERM);
        daemon.reset();
        ::unsetenv("PULSE_SERVER");
    }

    void add_sink() {
        ASSERT_TRUE(
            capture({"pactl", "load-module", "module-null-sink", "sink_name=gyrolune_test"}));
        ASSERT_TRUE(capture({"pactl", "set-default-sink", "gyrolune_test"}));
    }
    static void pactl(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"pactl"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(capture(argv)) << args[0];
    }
    // The raw channel volumes of the test sink (65536 = 100 %).
    static std::vector<long> channels() {
        auto out = capture({"pactl", "get-sink-volume", "gyrolune_test"}).value_or("");
        // "Volume: front-left: 36864 /  56% / -15.00 dB,   front-right: 36864 / ..."
        std::vector<long> values;
        out = out.substr(0, out.find('\n'));
        for (std::size_t at = out.find(": "); at != std::string::npos;
             at = out.find(": ", at + 1)) {
            std::size_t digits = at + 2, end = digits;
            while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end]))) ++end;
            if (end > digits && out.compare(end, 2, " /") == 0)
                values.push_back(std::stol(out.substr(digits, end - digits)));
        }
        return values;
    }
    static bool muted() {
        return capture({"pactl", "get-sink-mute", "gyrolune_test"}).value_or("").find("yes") !=
               std::string::npos;
    }

    platform::Audio& audio() { return rig().system->audio(); }
    std::string dir;
    std::unique_ptr<Child> daemon;
};

TEST_F(SystemAudio, WithoutAnOutputDeviceEveryActionSaysSo) {
    EXPECT_EQ(system::step_volume(audio(), Direction::up).error(), "找不到声音输出设备");
    EXPECT_EQ(system::step_volume(audio(), Direction::down).error(), "找不到声音输出设备");
    EXPECT_EQ(system::toggle_mute(audio()).error(), "找不到声音输出设备");
}

TEST_F(SystemAudio, WithoutASoundServerEveryActionSaysSo) {
    ::setenv("PULSE_SERVER", ("unix:" + dir + "/nobody-listens").c_str(), 1);
    EXPECT_EQ(system::step_volume(audio(), Direction::up).error(), "找不到声音输出设备");
    EXPECT_EQ(system::toggle_mute(audio()).error(), "找不到声音输出设备");
}

TEST_F(SystemAudio, StepsTheDefaultSink) {
    add_sink();
    struct Case {
        const char* set;
        Direction direction;
        const char* text;
        long raw;
    };
    const Case cases[] = {
        {"32768", Direction::up, "volume 0.562", 36864},
        {"33423", Direction::down, "volume 0.438", 28672},  // 0.51
        {"63570", Direction::up, "volume 1.000", 65536},    // 0.97
        {"1966", Direction::down, "volume 0.000", 0},       // 0.03
        {"78643", Direction::up, "volume 1.200", 78643},    // above 100 %: kept, not lowered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        pactl({"set-sink-volume", "gyrolune_test", c.set});
        auto result = system::step_volume(audio(), c.direction);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.value(), c.text);
        EXPECT_EQ(channels(), (std::vector<long>{c.raw, c.raw}));
    }
}

TEST_F(SystemAudio, RaisingKeepsTheBalance) {
    add_sink();
    pactl({"set-sink-volume", "gyrolune_test", "32768", "16384"});
    EXPECT_EQ(system::step_volume(audio(), Direction::up).value(), "volume 0.562");
    EXPECT_EQ(channels(), (std::vector<long>{36864, 18432}));
}

TEST_F(SystemAudio, MuteTogglesAndARaiseUnmutes) {
    add_sink();
    pactl({"set-sink-volume", "gyrolune_test", "32768"});
    EXPECT_EQ(system::toggle_mute(audio()).value(), "muted true");
    EXPECT_TRUE(muted());
    EXPECT_EQ(system::step_volume(audio(), Direction::down).value(), "volume 0.438");
    EXPECT_TRUE(muted());  // lowering leaves it muted
    EXPECT_EQ(system::step_volume(audio(), Direction::up).value(), "volume 0.500");
    EXPECT_FALSE(muted());
    EXPECT_EQ(system::toggle_mute(audio()).value(), "muted true");
    EXPECT_EQ(system::toggle_mute(audio()).value(), "muted false");
    EXPECT_FALSE(muted());
}

}  // namespace
}  // namespace gyrolune::testing_rig
