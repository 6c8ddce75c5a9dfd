#include <gtest/gtest.h>

#include "platform/fake/fake_system.h"
#include "system/volume.h"

namespace gyrolune::system {
namespace {

using platform::fake::FakeAudio;

struct StepCase {
    double from;
    Direction direction;
    const char* text;
    std::optional<double> written;  // none: the level is left alone
};

TEST(SystemVolume, StepsBySixteenthsWithRoundingAndClamping) {
    const StepCase cases[] = {
        {0.97, Direction::up, "volume 1.000", 1.0},
        {0.03, Direction::down, "volume 0.000", 0.0},
        {0.5, Direction::up, "volume 0.562", 0.5625},
        {0.51, Direction::down, "volume 0.438", 0.4375},  // (0.51 - 1/16) * 16 = 7.16 -> 7
        {0.0, Direction::down, "volume 0.000", std::nullopt},
        {0.25, Direction::up, "volume 0.312", 0.3125},
        {0.53125, Direction::up, "volume 0.625", 0.625},  // 9.5 sixteenths round away from zero
        {1.0, Direction::up, "volume 1.000", std::nullopt},
        {1.2, Direction::up, "volume 1.200", std::nullopt},  // above full scale: a raise keeps it
        {1.2, Direction::down, "volume 1.000", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from << (c.direction == Direction::up ? " up" : " down"));
        FakeAudio audio;
        audio.state.volume = c.from;
        auto result = step_volume(audio, c.direction);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.value(), c.text);
        if (c.written) {
            ASSERT_EQ(audio.state.volume_writes.size(), 1u);
            EXPECT_DOUBLE_EQ(audio.state.volume_writes[0], *c.written);
        } else {
            EXPECT_TRUE(audio.state.volume_writes.empty());
        }
    }
}

TEST(SystemVolume, RaisingUnmutesAndLoweringKeepsMute) {
    FakeAudio raised;
    raised.state.muted = true;
    ASSERT_TRUE(step_volume(raised, Direction::up).ok());
    EXPECT_EQ(raised.state.muted, false);

    FakeAudio full;  // even a raise that cannot go higher is meant to be heard
    full.state.volume = 1.0;
    full.state.muted = true;
    ASSERT_TRUE(step_volume(full, Direction::up).ok());
    EXPECT_EQ(full.state.muted, false);

    FakeAudio lowered;
    lowered.state.muted = true;
    ASSERT_TRUE(step_volume(lowered, Direction::down).ok());
    EXPECT_EQ(lowered.state.muted, true);
    EXPECT_TRUE(lowered.state.mute_writes.empty());

    FakeAudio no_switch;  // a device without a mute switch still changes level
    no_switch.state.muted = std::nullopt;
    EXPECT_EQ(step_volume(no_switch, Direction::up).value(), "volume 0.562");
}

TEST(SystemVolume, ToggleMuteAnswersTheNewState) {
    FakeAudio audio;
    EXPECT_EQ(toggle_mute(audio).value(), "muted true");
    EXPECT_EQ(toggle_mute(audio).value(), "muted false");
    EXPECT_EQ(audio.state.mute_writes, (std::vector<bool>{true, false}));
}

TEST(SystemVolume, FailureTexts) {
    FakeAudio none;
    none.state.present = false;
    EXPECT_EQ(step_volume(none, Direction::up).error(), "找不到声音输出设备");
    EXPECT_EQ(step_volume(none, Direction::down).error(), "找不到声音输出设备");
    EXPECT_EQ(toggle_mute(none).error(), "找不到声音输出设备");

    FakeAudio unreadable;
    unreadable.state.volume = std::nullopt;
    EXPECT_EQ(step_volume(unreadable, Direction::up).error(), "这个输出设备不能调音量");

    FakeAudio read_only;
    read_only.state.volume_writable = false;
    read_only.state.muted = true;
    EXPECT_EQ(step_volume(read_only, Direction::up).error(), "调不了音量");
    EXPECT_EQ(read_only.state.muted, true);  // a failed raise does not unmute

    FakeAudio no_switch;
    no_switch.state.muted = std::nullopt;
    EXPECT_EQ(toggle_mute(no_switch).error(), "这个输出设备不能静音");

    FakeAudio stuck;
    stuck.state.mute_writable = false;
    EXPECT_EQ(toggle_mute(stuck).error(), "切换不了静音");
}

}  // namespace
}  // namespace gyrolune::system
