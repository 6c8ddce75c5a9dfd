#include <gtest/gtest.h>

#include <string>

#include "system/key_sequence.h"

namespace gyrolune::system {
namespace {

// Control (37) and Shift (50) with C (54); the event numbered `refuse` (from 1) is refused.
std::pair<bool, std::string> run(int refuse) {
    std::string events;
    int n = 0;
    bool sent = send_combination({37, 50}, 54, [&](unsigned code, bool down) {
        ++n;
        events +=
            (events.empty() ? "" : " ") + std::string(down ? "+" : "-") + std::to_string(code);
        return n != refuse;
    });
    return {sent, events};
}

TEST(SystemKeySequence, ModifiersWrapTheKeyAndNothingStaysDown) {
    struct Case {
        int refuse;
        bool sent;
        const char* events;
    };
    const Case cases[] = {
        {0, true, "+37 +50 +54 -54 -50 -37"},
        {1, false, "+37"},                          // refused: never went down, nothing to release
        {2, false, "+37 +50 -37"},                  // Shift refused: Control comes up again
        {3, false, "+37 +50 +54 -50 -37"},          // the key refused
        {4, false, "+37 +50 +54 -54 -54 -50 -37"},  // the key's release is tried again
        {5, false, "+37 +50 +54 -54 -50 -37"},      // a refused release does not stop the others
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refuse);
        auto [sent, events] = run(c.refuse);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(events, c.events);
    }
    std::string alone;
    EXPECT_TRUE(send_combination({}, 38, [&](unsigned code, bool down) {
        alone += (down ? "+" : "-") + std::to_string(code) + " ";
        return true;
    }));
    EXPECT_EQ(alone, "+38 -38 ");
}

}  // namespace
}  // namespace gyrolune::system
