#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>
#include <vector>

#include "recognizer/active.h"
#include "recognizer/gestures.h"

namespace gyrolune::recognizer {
namespace {

Points spiral(double turns) {
    Points p;
    for (int k = 0; k <= 300; ++k) {
        const double t = k / 300.0, a = t * turns * 2 * std::numbers::pi;
        p.push_back({(10 + 90 * t) * std::cos(a), (10 + 90 * t) * std::sin(a)});
    }
    return p;
}

// Install, then active: the installed recogniser is the one handed out, and a handle taken
// earlier stays valid and unchanged after a newer one replaced it.
TEST(RecognizerActive, InstallReplacesWhileOldHandlesLive) {
    const std::shared_ptr<const Recognizer> first = active();
    ASSERT_TRUE(first);
    EXPECT_EQ(active(), first);

    const CustomShape custom[] = {{"custom-1", {spiral(2.5)}}};
    install(custom);
    const std::shared_ptr<const Recognizer> second = active();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->templates().size(), first->templates().size() + 1);
    EXPECT_EQ(second->recognize(spiral(2.5))->gesture, "custom-1");
    EXPECT_EQ(first->custom_shapes().size() + 1, second->custom_shapes().size());

    install({});
    EXPECT_TRUE(active()->custom_shapes().empty());
    EXPECT_EQ(second->recognize(spiral(2.5))->gesture, "custom-1");
}

TEST(RecognizerActive, ReadersRecogniseWhileInstallsHappen) {
    const Points v = {{0, 0}, {45, 90}, {90, 0}};
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                const auto r = active();
                const auto m = r->recognize(v);
                if (!m || m->gesture != "v") ++wrong;
            }
        });
    }
    for (int i = 0; i < 20; ++i) {
        const CustomShape custom[] = {{"custom-" + std::to_string(i), {spiral(1.5 + i * 0.1)}}};
        install(custom);
    }
    stop = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(wrong, 0);
    install({});
}

// The settings store its gestures in its own records; any record with `id` and `samples`
// works, with points as {x, y}, [x, y] or pairs.
struct ArrayGesture {
    std::string id;
    std::vector<std::vector<std::array<double, 2>>> samples;
};
struct PairGesture {
    std::string id;
    std::vector<std::vector<std::pair<double, double>>> samples;
};

TEST(RecognizerGestures, CustomShapesFromGesturesCopiesInOrder) {
    const std::vector<ArrayGesture> arrays = {{"custom-2", {{{1, 2}, {3, 4}}, {{5, 6}}}},
                                              {"custom-1", {}}};
    const std::vector<CustomShape> expected = {{"custom-2", {{{1, 2}, {3, 4}}, {{5, 6}}}},
                                               {"custom-1", {}}};
    EXPECT_EQ(custom_shapes_from_gestures(arrays), expected);

    const std::vector<PairGesture> pairs = {{"custom-2", {{{1, 2}, {3, 4}}, {{5, 6}}}},
                                            {"custom-1", {}}};
    EXPECT_EQ(custom_shapes_from_gestures(pairs), expected);

    const std::vector<GestureSamples> plain = {{"custom-2", {{{1, 2}, {3, 4}}, {{5, 6}}}},
                                               {"custom-1", {}}};
    EXPECT_EQ(custom_shapes_from_gestures(plain), expected);
}

TEST(RecognizerGestures, KnownGestures) {
    const std::vector<GestureSamples> recorded = {{"custom-3", {}}};
    const std::vector<GestureSamples> none;
    struct Case {
        std::string id;
        bool with_custom_3;
        bool known;
    };
    const Case cases[] = {
        {"triangle", false, true}, {"circle", false, true},    {"square", false, true},
        {"custom-3", true, true},  {"custom-3", false, false}, {"Circle", true, false},
        {"", true, false},         {"custom-", true, false},   {"circle ", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_known_gesture(c.with_custom_3 ? recorded : none, c.id), c.known) << c.id;
    }
}

}  // namespace
}  // namespace gyrolune::recognizer
