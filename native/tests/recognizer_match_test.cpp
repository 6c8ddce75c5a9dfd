#include "recognizer/recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace gyrolune::recognizer {
namespace {

const Recognizer& builtins() {
    static const Recognizer r = Recognizer::with_custom({});
    return r;
}

Points circle(double radius, double from_deg, double sweep_deg, int n = 120) {
    Points p;
    for (int k = 0; k <= n; ++k) {
        const double a = (from_deg + sweep_deg * k / n) * std::numbers::pi / 180;
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

struct GateCase {
    std::string name;
    std::vector<TemplateScore> scored;  // in template order
    std::optional<Match> expected;
};

TEST(RecognizerDecision, GatesAndTies) {
    const GateCase cases[] = {
        {"margin 0.005 is too small", {{"circle", 0.80}, {"c", 0.795}}, std::nullopt},
        {"margin 0.012 is enough", {{"circle", 0.80}, {"c", 0.788}}, Match{"circle", 0.80}},
        {"runner-up first in order", {{"c", 0.788}, {"circle", 0.80}}, Match{"circle", 0.80}},
        {"just under the score gate", {{"circle", 0.7799}}, std::nullopt},
        {"at the score gate, runner-up from 0", {{"circle", 0.78}}, Match{"circle", 0.78}},
        {"same name never competes",
         {{"circle", 0.80}, {"circle", 0.7999}, {"c", 0.70}},
         Match{"circle", 0.80}},
        {"exact tie between names", {{"circle", 0.90}, {"square", 0.90}}, std::nullopt},
        {"tie within a name goes to the later one",
         {{"m", 0.9}, {"w", 0.5}, {"m", 0.9}},
         Match{"m", 0.9}},
        {"no templates", {}, std::nullopt},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pick_match(c.scored), c.expected);
    }
}

TEST(RecognizerDecision, RankKeepsTheBestPerNameAndTemplateOrderOnTies) {
    const std::vector<TemplateScore> scored = {
        {"circle", 0.70}, {"square", 0.90}, {"circle", 0.95}, {"triangle", 0.90},
        {"square", 0.99}, {"c", 0.10},      {"l", -0.0},      {"v", 0.0}};
    const std::vector<Match> expected = {{"square", 0.99}, {"circle", 0.95}, {"triangle", 0.90},
                                         {"c", 0.10},      {"v", 0.0},       {"l", -0.0}};
    EXPECT_EQ(rank_scores(scored), expected);

    // The tie case: `scores` lists the earlier template first, while the decision takes the
    // later one as best, finds the runner-up equal and answers none.
    const std::vector<TemplateScore> tie = {{"circle", 0.9}, {"square", 0.9}};
    EXPECT_EQ(rank_scores(tie).front().gesture, "circle");
    EXPECT_FALSE(pick_match(tie));
}

TEST(RecognizerScores, OneEntryPerGestureBestFirst) {
    const std::vector<Match> ranked = builtins().scores(circle(45, 0, 360, 48));
    ASSERT_EQ(ranked.size(), GESTURE_IDS.size());
    std::set<std::string> ids;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        ids.insert(ranked[i].gesture);
        if (i > 0) {
            EXPECT_GE(ranked[i - 1].score, ranked[i].score);
        }
    }
    EXPECT_EQ(ids.size(), GESTURE_IDS.size());
    EXPECT_EQ(ranked.front().gesture, "circle");
    EXPECT_NEAR(ranked.front().score, 1, 1e-7);
}

TEST(RecognizerRecognize, AcceptsAClearShapeAndRejectsStraightOnes) {
    const auto circle_match = builtins().recognize(circle(120, 30, 350));
    ASSERT_TRUE(circle_match);
    EXPECT_EQ(circle_match->gesture, "circle");

    // Straight or almost straight: refused before matching, whatever it would score.
    EXPECT_FALSE(builtins().recognize(Points{{0, 0}, {200, 0}}));
    EXPECT_FALSE(builtins().recognize(Points{{0, 0}, {100, 5}, {200, 0}}));
    EXPECT_FALSE(builtins().recognize(circle(300, -110, 40)));  // a shallow arc
}

TEST(RecognizerRecognize, ScaleAndPlaceDoNotMatter) {
    const Points v = {{0, 0}, {45, 90}, {90, 0}};
    for (double factor : {0.05, 1.0, 30.0, 1e6}) {
        Points moved;
        for (Point p : v) moved.push_back({p.x * factor + 1e4, p.y * factor - 3e3});
        const auto m = builtins().recognize(moved);
        ASSERT_TRUE(m) << factor;
        EXPECT_EQ(m->gesture, "v") << factor;
    }
}

TEST(RecognizerRecognize, NonStrokesGiveNoAnswerEverywhere) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Points> inputs = {{},
                                        {{7, 7}},
                                        {{7, 7}, {7, 7}, {7, 7}},
                                        {{0, 0}, {nan, nan}, {50, 50}, {0, 50}},
                                        {{0, 0}, {inf, 0}, {0, 50}, {0, 0}},
                                        {{1e17, 0}, {1e17 + 64, 0}, {1e17 + 64, 64}}};
    for (const Points& p : inputs) {
        SCOPED_TRACE(p.size());
        EXPECT_FALSE(builtins().recognize(p));
        EXPECT_TRUE(builtins().scores(p).empty());
        EXPECT_EQ(Recognizer::straightness(p), 0);
        EXPECT_EQ(builtins().explain(p), "轨迹无法归一化");
    }
}

TEST(RecognizerRecognize, HugeStrokeIsHandledInLinearTime) {
    Points big = circle(250, 0, 355, 200000);
    const auto m = builtins().recognize(big);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->gesture, "circle");
}

// A number written with exactly `decimals` digits after the point, e.g. "0.912" for 3.
bool fixed_decimals(const std::string& text, std::size_t decimals) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos || point == 0 || text.size() - point - 1 != decimals)
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

TEST(RecognizerExplain, StraightnessGateAndTheThreeBest) {
    const Points stroke = circle(80, 10, 300);
    const std::string text = builtins().explain(stroke);
    const std::string head = "直线比=", gate = " 门槛=0.78 候选[";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    const std::size_t gate_at = text.find(gate);
    ASSERT_NE(gate_at, std::string::npos) << text;
    ASSERT_EQ(text.back(), ']') << text;

    const std::string ratio = text.substr(head.size(), gate_at - head.size());
    EXPECT_TRUE(fixed_decimals(ratio, 2)) << ratio;
    EXPECT_NEAR(std::stod(ratio), Recognizer::straightness(stroke), 0.005);

    const std::string list =
        text.substr(gate_at + gate.size(), text.size() - gate_at - gate.size() - 1);
    const std::vector<Match> ranked = builtins().scores(stroke);
    std::string expected;
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = std::min(list.find(' ', from), list.size());
        const std::string entry = list.substr(from, end - from);
        const std::size_t eq = entry.find('=');
        ASSERT_NE(eq, std::string::npos) << list;
        EXPECT_EQ(entry.substr(0, eq), ranked[i].gesture);
        EXPECT_TRUE(fixed_decimals(entry.substr(eq + 1), 3)) << entry;
        EXPECT_NEAR(std::stod(entry.substr(eq + 1)), ranked[i].score, 0.0005);
        from = end + 1;
    }
    EXPECT_EQ(from, list.size() + 1) << "more than three candidates: " << list;
}

}  // namespace
}  // namespace gyrolune::recognizer
