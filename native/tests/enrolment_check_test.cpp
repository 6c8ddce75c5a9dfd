// Vetting a recorded gesture: every refusal reason in the order it is tested, the id a new gesture
// gets, replacing a gesture, and the samples as they are stored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enrolment_shapes.h"
#include "gesture/enrolment.h"

namespace gyrolune::gesture {
namespace {

using recognizer::Rejection;
using testing::three_of;

settings::CustomGesture recorded(std::string id, settings::Samples samples) {
    return settings::CustomGesture{std::move(id), "手势", std::move(samples)};
}

settings::Settings with_gestures(std::vector<settings::CustomGesture> gestures) {
    settings::Settings s;
    s.customGestures = std::move(gestures);
    return s;
}

// Ten recorded gestures custom-1 … custom-10.
settings::Settings full_settings() {
    std::vector<settings::CustomGesture> ten;
    for (int n = 1; n <= 10; ++n)
        ten.push_back(recorded("custom-" + std::to_string(n), three_of(testing::star)));
    return with_gestures(std::move(ten));
}

CustomGestureCheck check(const settings::Settings& s, const settings::Samples& samples,
                         std::optional<std::string> replacing = std::nullopt) {
    Result<CustomGestureCheck> r = check_custom_gesture(s, samples, replacing);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : CustomGestureCheck{};
}

Rejection rejected(std::string_view reason, std::optional<std::size_t> sample = std::nullopt,
                   std::optional<std::string> gesture = std::nullopt) {
    return Rejection{std::string(reason), sample, std::move(gesture)};
}

std::string describe(const CustomGestureCheck& c) {
    return c.serialize().substr(0, 160);
}

struct ReasonCase {
    const char* name;
    settings::Settings settings;
    settings::Samples samples;
    Rejection expected;
};

TEST(EnrolmentCheck, RefusalsComeInTheirOrder) {
    const settings::Samples good = three_of(testing::eight);
    const settings::Stroke short50 = testing::scaled_to_length(good[1], 50);
    const settings::Stroke straight200 = testing::line(200);
    const settings::Stroke one_point = {{10, 10}};
    const settings::Stroke clean_circle = testing::trace(testing::circle, 64, 120);
    // custom-1 and custom-2 hold the same spiral, so alone it is taken for neither (no clear
    // winner), and a candidate of that spiral is still no clear winner once it exists.
    const settings::Stroke shared_spiral = testing::trace(testing::spiral, 80, 100);
    const settings::Settings twins = with_gestures(
        {recorded("custom-1", {shared_spiral}), recorded("custom-2", {shared_spiral})});

    const std::vector<ReasonCase> cases = {
        {"limit before everything", full_settings(), {good[0], good[1]}, rejected("full")},
        {"two samples", {}, {good[0], good[1]}, rejected("too-few", std::nullopt)},
        {"second sample 50 long", {}, {good[0], short50, good[2]}, rejected("too-short", 1)},
        {"one point", {}, {good[0], good[1], one_point}, rejected("too-short", 2)},
        {"first sample a straight line",
         {},
         {straight200, good[1], good[2]},
         rejected("too-straight", 0)},
        {"straight first, short second",
         {},
         {straight200, short50, good[2]},
         rejected("too-straight", 0)},
        {"short first, straight second",
         {},
         {short50, straight200, good[2]},
         rejected("too-short", 0)},
        {"three different figures",
         {},
         {good[0], testing::trace(testing::star, 80, 100),
          testing::trace(testing::spiral, 80, 100)},
         rejected("inconsistent")},
        {"three circles",
         {},
         {clean_circle, clean_circle, clean_circle},
         rejected("looks-like", std::nullopt, "circle")},
        {"an existing gesture", with_gestures({recorded("custom-1", good)}),
         three_of(testing::eight), rejected("looks-like", std::nullopt, "custom-1")},
        {"no clear winner once added",
         twins,
         {shared_spiral, shared_spiral, shared_spiral},
         rejected("looks-like", std::nullopt, "custom-1")},
    };
    for (const ReasonCase& c : cases) {
        const CustomGestureCheck got = check(c.settings, c.samples);
        EXPECT_EQ(got, CustomGestureCheck{c.expected}) << c.name << ": " << describe(got);
    }
}

TEST(EnrolmentCheck, RejectionsAreWrittenWithTheirReasonSampleAndGesture) {
    EXPECT_EQ(CustomGestureCheck{rejected("too-short", 1)}.serialize(),
              R"({"status":"rejected","reason":"too-short","sample":1,"gesture":null})");
    EXPECT_EQ(CustomGestureCheck{rejected("looks-like", std::nullopt, "circle")}.serialize(),
              R"({"status":"rejected","reason":"looks-like","sample":null,"gesture":"circle"})");
    EXPECT_EQ(CustomGestureCheck{rejected("full")}.serialize(),
              R"({"status":"rejected","reason":"full","sample":null,"gesture":null})");
}

struct IdCase {
    const char* name;
    std::vector<std::string> recorded_ids;
    std::optional<std::string> replacing;
    std::string expected_id;
};

TEST(EnrolmentCheck, NewGesturesTakeTheFirstFreeNumberAndReplacementsKeepTheirId) {
    const std::vector<IdCase> cases = {
        {"first gesture", {}, std::nullopt, "custom-1"},
        {"after custom-1", {"custom-1"}, std::nullopt, "custom-2"},
        {"gap filled", {"custom-1", "custom-3"}, std::nullopt, "custom-2"},
        {"other names do not count", {"custom-a", "custom-2"}, std::nullopt, "custom-1"},
        {"replacing an existing one", {"custom-1", "custom-2"}, "custom-2", "custom-2"},
        {"replacing one that does not exist", {"custom-1"}, "custom-7", "custom-7"},
    };
    for (const IdCase& c : cases) {
        std::vector<settings::CustomGesture> gestures;
        // Stars: unlike the eights below, so only the id is at stake.
        for (const std::string& id : c.recorded_ids)
            gestures.push_back(recorded(id, three_of(testing::star)));
        const CustomGestureCheck got =
            check(with_gestures(gestures), three_of(testing::eight), c.replacing);
        const auto* ok = std::get_if<CustomGestureCheck::Ok>(&got.outcome);
        ASSERT_NE(ok, nullptr) << c.name << ": " << describe(got);
        EXPECT_EQ(ok->id, c.expected_id) << c.name;
    }
}

TEST(EnrolmentCheck, TheReplacedGestureIsLeftOutOfTheComparisonAndTheLimit) {
    // custom-2 holds eights already: a new eight looks like it, new samples for custom-2 do not.
    settings::Settings s = full_settings();
    s.customGestures[1].samples = three_of(testing::eight);

    EXPECT_EQ(check(s, three_of(testing::eight)), CustomGestureCheck{rejected("full")});
    s.customGestures.pop_back();  // nine recorded: the limit no longer decides
    EXPECT_EQ(check(s, three_of(testing::eight)),
              CustomGestureCheck{rejected("looks-like", std::nullopt, "custom-2")});

    const CustomGestureCheck replaced =
        check(full_settings(), three_of(testing::eight), "custom-2");
    const auto* ok = std::get_if<CustomGestureCheck::Ok>(&replaced.outcome);
    ASSERT_NE(ok, nullptr) << describe(replaced);
    EXPECT_EQ(ok->id, "custom-2");
}

TEST(EnrolmentCheck, OnlyARecordedGestureIdCanBeReplaced) {
    for (const char* bad : {"circle", "custom-", "custom-1 ", "Custom-1", "custom-é", ""}) {
        const Result<CustomGestureCheck> r =
            check_custom_gesture({}, three_of(testing::eight), std::string(bad));
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error(), std::string("自定义手势标识不合法：") + bad);
    }
}

TEST(EnrolmentStorage, CoordinatesAreRoundedToATenthWithHalvesAwayFromZero) {
    const std::vector<std::pair<double, double>> cases = {
        {12.34, 12.3}, {12.36, 12.4}, {0.25, 0.3},    {-0.25, -0.3}, {-12.34, -12.3},
        {7.0, 7.0},    {0.04, 0.0},   {1e308, 1e308},  // too large to scale by ten: kept, never
                                                       // written as null
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(round_to_tenth(in), out) << in;
}

TEST(EnrolmentStorage, AnAcceptedGestureKeepsEverySampleAt64RoundedPoints) {
    settings::Samples four = three_of(testing::eight);
    four.push_back(testing::trace(testing::eight, 120, 110, 1));  // more than three are kept too
    const CustomGestureCheck got = check({}, four);
    const auto* ok = std::get_if<CustomGestureCheck::Ok>(&got.outcome);
    ASSERT_NE(ok, nullptr) << describe(got);
    ASSERT_EQ(ok->samples.size(), 4u);
    for (const settings::Stroke& s : ok->samples) {
        ASSERT_EQ(s.size(), 64u);
        for (const settings::Point& p : s) {
            EXPECT_EQ(round_to_tenth(p.x), p.x);
            EXPECT_EQ(round_to_tenth(p.y), p.y);
        }
    }
    // The first sample starts at its first point, which lies on a whole number.
    EXPECT_EQ(ok->samples[0].front(), (settings::Point{0, 0}));
    const std::string json = got.serialize();
    EXPECT_EQ(json.rfind(R"({"status":"ok","id":"custom-1","samples":[[[0.0,0.0],)", 0), 0u)
        << json.substr(0, 80);
    EXPECT_EQ(json.back(), '}');
}

}  // namespace
}  // namespace gyrolune::gesture
