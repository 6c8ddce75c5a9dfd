#include <gtest/gtest.h>

#include "platform/fake/fake_system.h"
#include "system/front.h"

namespace gyrolune::system {
namespace {

using namespace std::chrono_literals;
using platform::fake::FakeFrontApp;

class VirtualClock : public platform::Clock {
  public:
    TimePoint now() override { return t_; }
    void sleep_for(Duration d) override { t_ += d; }

  private:
    TimePoint t_{};
};

const std::string kOwn = own_desktop_id("org.gyrolune.GyroLune");

TEST(SystemFront, OwnApplicationIsNeverTheFrontApplication) {
    EXPECT_EQ(kOwn, "org.gyrolune.GyroLune.desktop");
    FakeFrontApp front;
    front.front = kOwn;
    EXPECT_EQ(frontmost_app_bundle(front, kOwn), std::nullopt);
    front.front = "org.gyrolune.gyrolune.desktop";  // compared byte for byte
    EXPECT_EQ(frontmost_app_bundle(front, kOwn), "org.gyrolune.gyrolune.desktop");
    front.front = std::nullopt;
    EXPECT_EQ(frontmost_app_bundle(front, kOwn), std::nullopt);
}

TEST(SystemFront, WaitMatchesIgnoringAsciiCase) {
    FakeFrontApp front;
    front.front = "org.gnome.terminal.desktop";
    VirtualClock clock;
    auto start = clock.now();
    EXPECT_TRUE(wait_until_frontmost(front, clock, kOwn, "org.gnome.Terminal.desktop", 700ms));
    EXPECT_EQ(clock.now(), start);  // found at the first look, no sleep
}

TEST(SystemFront, WaitPollsUntilTheApplicationArrives) {
    FakeFrontApp front;
    int looks = 0;
    front.on_look = [&](FakeFrontApp& f) {
        if (++looks == 4) f.front = "xterm.desktop";
    };
    VirtualClock clock;
    auto start = clock.now();
    EXPECT_TRUE(wait_until_frontmost(front, clock, kOwn, "xterm.desktop", 700ms));
    EXPECT_EQ(looks, 4);
    EXPECT_EQ(clock.now() - start, 45ms);
}

TEST(SystemFront, WaitGivesUpAtTheLimit) {
    struct Case {
        const char* front;
        std::chrono::milliseconds limit;
        int looks;
    };
    const Case cases[] = {
        {"other.desktop", 700ms, 48},                 // looks at 0, 15, ..., 705 ms
        {"other.desktop", 0ms, 1},                    // at least one look
        {"org.gyrolune.GyroLune.desktop", 100ms, 8},  // waiting for ourselves never succeeds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.front);
        FakeFrontApp front;
        front.front = c.front;
        int looks = 0;
        front.on_look = [&](FakeFrontApp&) { ++looks; };
        VirtualClock clock;
        auto start = clock.now();
        EXPECT_FALSE(wait_until_frontmost(front, clock, kOwn, kOwn, c.limit));
        EXPECT_EQ(looks, c.looks);
        EXPECT_GE(clock.now() - start, c.limit);
        EXPECT_LT(clock.now() - start, c.limit + kFrontPoll);
    }
}

}  // namespace
}  // namespace gyrolune::system
