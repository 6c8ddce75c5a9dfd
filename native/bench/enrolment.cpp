// Enrolment benchmark: vetting a recorded gesture while ten are recorded already (the settings
// window's recorder replacing one of them), which builds two recognisers and recognises every
// existing shape twice; and the verdict of one stroke for the practice pad.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/enrolment_shapes.h"
#include "../tests/support/stroke_gen.h"
#include "gesture/enrolment.h"
#include "gesture/enrolment_verdict.h"
#include "recognizer/gestures.h"
#include "recognizer/recognizer.h"

namespace {

using namespace gyrolune;

settings::Stroke to_stroke(const recognizer::Points& points) {
    settings::Stroke s;
    for (const recognizer::Point& p : points) s.push_back({p.x, p.y});
    return s;
}

// Ten recorded gestures of three hand-drawn samples each, as a full settings file holds them.
settings::Settings ten_recorded() {
    const strokegen::Figure kinds[] = {strokegen::Figure::Spiral, strokegen::Figure::Scribble,
                                       strokegen::Figure::Zigzag};
    strokegen::Rng rng(0xe5701);
    const strokegen::Noise noise;
    settings::Settings s;
    for (int g = 0; g < 10; ++g) {
        settings::CustomGesture gesture{"custom-" + std::to_string(g + 1), "手势", {}};
        for (int i = 0; i < 3; ++i)
            gesture.samples.push_back(to_stroke(strokegen::draw(kinds[g % 3], noise, rng)));
        s.customGestures.push_back(std::move(gesture));
    }
    return s;
}

void BM_CheckCustomGestureWithTenRecorded(benchmark::State& state) {
    const settings::Settings current = ten_recorded();
    const settings::Samples candidate = testing::three_of(testing::eight);
    const std::optional<std::string> replacing = "custom-10";
    {
        const auto first = gesture::check_custom_gesture(current, candidate, replacing);
        if (!first.ok() ||
            !std::holds_alternative<gesture::CustomGestureCheck::Ok>(first.value().outcome)) {
            state.SkipWithError("the candidate is not accepted, so the vetting stops early");
            return;
        }
    }
    for (auto _ : state) {
        auto answer = gesture::check_custom_gesture(current, candidate, replacing);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_CheckCustomGestureWithTenRecorded)->Unit(benchmark::kMillisecond);

void BM_JudgeStroke(benchmark::State& state) {
    const settings::Settings current = ten_recorded();
    const recognizer::Recognizer r = recognizer::Recognizer::with_custom(
        recognizer::custom_shapes_from_gestures(current.customGestures));
    const recognizer::Points stroke =
        testing::to_points(testing::trace(testing::circle, 120, 150, 2));
    for (auto _ : state) {
        auto verdict =
            gesture::judge_stroke(r, current.gestureBindings, stroke, actions::AppForm::bundle);
        benchmark::DoNotOptimize(verdict);
    }
}
BENCHMARK(BM_JudgeStroke)->Unit(benchmark::kMicrosecond);

}  // namespace
