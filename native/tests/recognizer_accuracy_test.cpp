// Guards the recogniser's accuracy on synthetic hand-drawn strokes with fixed seeds. Only robust
// facts are asserted; the full picture (confusion matrix, rotation sweep, timings) is printed by
// the recogniser benchmark.
#include <gtest/gtest.h>

#include <string>

#include "recognizer/recognizer.h"
#include "support/stroke_gen.h"

namespace gyrolune::recognizer {
namespace {

using strokegen::Figure;

const Recognizer& builtins() {
    static const Recognizer r = Recognizer::with_custom({});
    return r;
}

constexpr int kStrokes = 300;

TEST(RecognizerAccuracy, EveryGestureAtLeastNinetyPercentAtTypicalNoise) {
    const strokegen::Noise noise;
    for (Figure f : strokegen::GESTURE_FIGURES) {
        strokegen::Rng rng(0x5eed0000 + static_cast<int>(f));
        int hits = 0;
        std::string misses;
        for (int i = 0; i < kStrokes; ++i) {
            const Points stroke = strokegen::draw(f, noise, rng);
            const auto m = builtins().recognize(stroke);
            if (m && m->gesture == strokegen::expected_gesture(f)) {
                ++hits;
            } else if (misses.size() < 600) {
                misses += "\n  " + (m ? m->gesture : std::string("none")) + ": " +
                          builtins().explain(stroke);
            }
        }
        EXPECT_GE(hits, kStrokes * 9 / 10)
            << strokegen::figure_name(f) << " recognised " << hits << " of " << kStrokes << misses;
    }
}

TEST(RecognizerAccuracy, LinesAndShallowArcsAreNeverAccepted) {
    strokegen::Noise noise;
    noise.size_max = 500;
    for (Figure f : {Figure::Line, Figure::ShallowArc}) {
        strokegen::Rng rng(0x11e5 + static_cast<int>(f));
        for (int i = 0; i < kStrokes; ++i) {
            const Points stroke = strokegen::draw(f, noise, rng);
            const auto m = builtins().recognize(stroke);
            EXPECT_FALSE(m) << strokegen::figure_name(f) << " #" << i << " taken for " << m->gesture
                            << ": " << builtins().explain(stroke);
        }
    }
}

}  // namespace
}  // namespace gyrolune::recognizer
