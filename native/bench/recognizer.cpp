// Recogniser benchmark. First an accuracy report on synthetic hand-drawn strokes (fixed seeds):
// confusion matrix, recall, rejects and false accepts at typical noise, recall under a rougher
// hand and over a 0-45 degree tilt sweep, and the time per stroke (p50/p99) by stroke size and
// template count. Then the Google Benchmark timings.
//
//   bench_recognizer                         report, then every timing
//   bench_recognizer --benchmark_filter=^$   report only
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../tests/support/stroke_gen.h"
#include "recognizer/active.h"
#include "recognizer/recognizer.h"

namespace {

using namespace gyrolune;
using recognizer::CustomShape;
using recognizer::Points;
using recognizer::Recognizer;
using strokegen::Figure;

constexpr int kPerFigure = 500;

// Ten recorded gestures of three samples each, as a full settings file would hold.
std::vector<CustomShape> thirty_samples() {
    const Figure kinds[] = {Figure::Spiral, Figure::Scribble, Figure::Zigzag};
    std::vector<CustomShape> out;
    strokegen::Rng rng(0xc0ffee);
    const strokegen::Noise noise;
    for (int g = 0; g < 10; ++g) {
        CustomShape shape{"custom-" + std::to_string(g + 1), {}};
        for (int s = 0; s < 3; ++s)
            shape.samples.push_back(strokegen::draw(kinds[g % 3], noise, rng));
        out.push_back(std::move(shape));
    }
    return out;
}

const Recognizer& recogniser(std::size_t templates) {
    static const Recognizer builtins = Recognizer::with_custom({});
    static const Recognizer full = Recognizer::with_custom(thirty_samples());
    return templates > recognizer::BUILTIN_SHAPE_COUNT ? full : builtins;
}

std::string name_of(Figure f) {
    return std::string(strokegen::figure_name(f));
}

// Counts of answers (a gesture id or "none") per figure.
using Tally = std::map<std::string, int>;

Tally run_figure(const Recognizer& r, Figure f, const strokegen::Noise& noise, std::uint64_t seed,
                 int count) {
    strokegen::Rng rng(seed);
    Tally tally;
    for (int i = 0; i < count; ++i) {
        const auto m = r.recognize(strokegen::draw(f, noise, rng));
        ++tally[m ? m->gesture : "none"];
    }
    return tally;
}

std::uint64_t seed_for(Figure f, int salt) {
    return 0xbe7c0000ULL + 97ULL * salt + static_cast<int>(f);
}

int count(const Tally& t, const std::string& answer) {
    const auto it = t.find(answer);
    return it == t.end() ? 0 : it->second;
}

double recall(const Tally& t, Figure f, int strokes) {
    return 100.0 * count(t, std::string(strokegen::expected_gesture(f))) / strokes;
}

void print_confusion(const Recognizer& r) {
    const strokegen::Noise noise;
    std::printf(
        "Accuracy at typical noise: %d strokes per figure; size %.0f-%.0f, tilt +-%.0f deg, "
        "aspect exp(+-%.2f), rounding %.2f, irregularity %.2f, wobble %.3f, jitter %.1f, "
        "path step %.0f\n\n",
        kPerFigure, noise.size_min, noise.size_max, noise.rotation_deg, noise.aspect,
        noise.rounding, noise.irregularity, noise.wobble, noise.jitter, noise.step);
    std::vector<std::string> columns(recognizer::GESTURE_IDS.begin(),
                                     recognizer::GESTURE_IDS.end());
    columns.push_back("none");
    std::printf("%-12s", "drawn \\ got");
    for (const std::string& c : columns) std::printf("%9s", c.c_str());
    std::printf("   recall  reject\n");

    int positives = 0, hits = 0, rejects = 0, substitutions = 0;
    for (Figure f : strokegen::GESTURE_FIGURES) {
        const Tally t = run_figure(r, f, noise, seed_for(f, 0), kPerFigure);
        std::printf("%-12s", name_of(f).c_str());
        for (const std::string& c : columns) std::printf("%9d", count(t, c));
        const int none = count(t, "none");
        const int hit = count(t, std::string(strokegen::expected_gesture(f)));
        std::printf("   %5.1f%%  %5.1f%%\n", 100.0 * hit / kPerFigure, 100.0 * none / kPerFigure);
        positives += kPerFigure;
        hits += hit;
        rejects += none;
        substitutions += kPerFigure - none - hit;
    }
    int negatives = 0, accepted = 0;
    for (Figure f : strokegen::NEGATIVE_FIGURES) {
        const Tally t = run_figure(r, f, noise, seed_for(f, 0), kPerFigure);
        std::printf("%-12s", name_of(f).c_str());
        for (const std::string& c : columns) std::printf("%9d", count(t, c));
        const int none = count(t, "none");
        std::printf("   false accepts %5.1f%%\n", 100.0 * (kPerFigure - none) / kPerFigure);
        negatives += kPerFigure;
        accepted += kPerFigure - none;
    }
    std::printf("\nGestures: recall %.1f%%, rejected %.1f%%, taken for another gesture %.1f%%\n",
                100.0 * hits / positives, 100.0 * rejects / positives,
                100.0 * substitutions / positives);
    std::printf("Non-gestures: accepted as some gesture %.1f%% (%d of %d)\n\n",
                100.0 * accepted / negatives, accepted, negatives);
}

void print_rough(const Recognizer& r) {
    strokegen::Noise rough;
    rough.aspect = 0.22;
    rough.rounding = 0.25;
    rough.irregularity = 0.06;
    rough.wobble = 0.025;
    rough.jitter = 1.2;
    std::printf(
        "Recall with a rougher hand (aspect exp(+-0.22), rounding 0.25, irregularity 0.06, "
        "wobble 0.025, jitter 1.2):\n");
    for (Figure f : strokegen::GESTURE_FIGURES) {
        std::printf("  %-9s %5.1f%%\n", name_of(f).c_str(),
                    recall(run_figure(r, f, rough, seed_for(f, 1), kPerFigure), f, kPerFigure));
    }
    std::printf("\n");
}

void print_rotation_sweep(const Recognizer& r) {
    constexpr int kPerCell = 200;
    std::printf(
        "Recall by tilt (exact angle, either sign; other noise typical; %d strokes per "
        "cell):\n%-10s",
        kPerCell, "tilt");
    for (int deg = 0; deg <= 45; deg += 5) std::printf("%6d", deg);
    std::printf("\n");
    for (Figure f : strokegen::GESTURE_FIGURES) {
        std::printf("%-10s", name_of(f).c_str());
        for (int deg = 0; deg <= 45; deg += 5) {
            strokegen::Noise noise;
            noise.fixed_rotation_deg = deg;
            std::printf("%6.0f", recall(run_figure(r, f, noise, seed_for(f, 2 + deg), kPerCell), f,
                                        kPerCell));
        }
        std::printf("\n");
    }
    std::printf("\n");
}

void print_timings() {
    constexpr int kStrokes = 2000;
    std::printf("Time per recognised stroke (recognize, %d strokes of every gesture figure):\n",
                kStrokes);
    std::printf("%8s %10s %10s %10s\n", "points", "templates", "p50 us", "p99 us");
    for (std::size_t points : {50, 300, 3000}) {
        for (std::size_t templates : {86, 116}) {
            const Recognizer& r = recogniser(templates);
            strokegen::Rng rng(points * 131 + templates);
            std::vector<Points> strokes;
            for (int i = 0; i < kStrokes; ++i) {
                const Figure f = strokegen::GESTURE_FIGURES[i % strokegen::GESTURE_FIGURES.size()];
                strokes.push_back(strokegen::draw_with_count(f, strokegen::Noise{}, rng, points));
            }
            for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(r.recognize(strokes[i]));
            std::vector<double> us;
            for (const Points& s : strokes) {
                const auto t0 = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(r.recognize(s));
                const auto t1 = std::chrono::steady_clock::now();
                us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            }
            std::sort(us.begin(), us.end());
            std::printf("%8zu %10zu %10.1f %10.1f\n", points, r.templates().size(),
                        us[us.size() / 2], us[us.size() * 99 / 100]);
        }
    }
    std::printf("\n");
}

// A pool of strokes of every gesture figure with exactly `points` points.
const std::vector<Points>& pool(std::size_t points) {
    static std::map<std::size_t, std::vector<Points>> pools;
    auto& p = pools[points];
    if (p.empty()) {
        strokegen::Rng rng(points);
        for (int i = 0; i < 240; ++i) {
            const Figure f = strokegen::GESTURE_FIGURES[i % strokegen::GESTURE_FIGURES.size()];
            p.push_back(strokegen::draw_with_count(f, strokegen::Noise{}, rng, points));
        }
    }
    return p;
}

void BM_Resample(benchmark::State& state) {
    const auto& strokes = pool(state.range(0));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(recognizer::resample(strokes[i++ % strokes.size()]));
}
BENCHMARK(BM_Resample)->Arg(50)->Arg(300)->Arg(3000);

void BM_Vectorize(benchmark::State& state) {
    const auto& strokes = pool(state.range(0));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(recognizer::vectorize(strokes[i++ % strokes.size()]));
}
BENCHMARK(BM_Vectorize)->Arg(50)->Arg(300)->Arg(3000);

void BM_Similarity(benchmark::State& state) {
    const auto a = *recognizer::vectorize(pool(300)[0]);
    const auto b = *recognizer::vectorize(pool(300)[1]);
    for (auto _ : state) benchmark::DoNotOptimize(recognizer::similarity(a, b));
}
BENCHMARK(BM_Similarity);

// The whole recognition of one stroke, as the stroke listener runs it.
void BM_Recognize(benchmark::State& state) {
    const auto& strokes = pool(state.range(0));
    const Recognizer& r = recogniser(state.range(1));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(r.recognize(strokes[i++ % strokes.size()]));
    state.SetLabel(std::to_string(r.templates().size()) + " templates");
}
BENCHMARK(BM_Recognize)->ArgsProduct({{50, 300, 3000}, {86, 116}})->Unit(benchmark::kMicrosecond);

// Matching without the straightness check in front: vectorise, score every template, decide.
void BM_RecognizeWithoutStraightnessCheck(benchmark::State& state) {
    const auto& strokes = pool(state.range(0));
    const Recognizer& r = recogniser(state.range(1));
    std::vector<recognizer::TemplateScore> scored(r.templates().size());
    std::size_t i = 0;
    for (auto _ : state) {
        const auto v = recognizer::vectorize(strokes[i++ % strokes.size()]);
        for (std::size_t t = 0; t < scored.size(); ++t) {
            scored[t] = {r.templates()[t].name,
                         recognizer::similarity(r.templates()[t].vector, *v)};
        }
        benchmark::DoNotOptimize(recognizer::pick_match(scored));
    }
}
BENCHMARK(BM_RecognizeWithoutStraightnessCheck)
    ->ArgsProduct({{50, 300, 3000}, {86, 116}})
    ->Unit(benchmark::kMicrosecond);

// A straight line, refused by the straightness gate before any matching.
void BM_RecognizeStraightLine(benchmark::State& state) {
    strokegen::Rng rng(7);
    const Points line = strokegen::draw_with_count(Figure::Line, strokegen::Noise{}, rng, 300);
    const Recognizer& r = recogniser(86);
    for (auto _ : state) benchmark::DoNotOptimize(r.recognize(line));
}
BENCHMARK(BM_RecognizeStraightLine)->Unit(benchmark::kMicrosecond);

// The explanation logged for an unrecognised stroke (scores every template again).
void BM_Explain(benchmark::State& state) {
    const auto& strokes = pool(300);
    const Recognizer& r = recogniser(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(r.explain(strokes[i++ % strokes.size()]));
}
BENCHMARK(BM_Explain)->Arg(86)->Arg(116)->Unit(benchmark::kMicrosecond);

void BM_BuildRecognizer(benchmark::State& state) {
    const std::vector<CustomShape> custom =
        state.range(0) > 86 ? thirty_samples() : std::vector<CustomShape>{};
    for (auto _ : state) benchmark::DoNotOptimize(Recognizer::with_custom(custom));
}
BENCHMARK(BM_BuildRecognizer)->Arg(86)->Arg(116)->Unit(benchmark::kMicrosecond);

// What a reader pays to take the installed recogniser.
void BM_ActiveHandle(benchmark::State& state) {
    recognizer::install({});
    for (auto _ : state) benchmark::DoNotOptimize(recognizer::active());
}
BENCHMARK(BM_ActiveHandle)->ThreadRange(1, 4);

}  // namespace

int main(int argc, char** argv) {
    print_confusion(recogniser(86));
    print_rough(recogniser(86));
    print_rotation_sweep(recogniser(86));
    print_timings();
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
