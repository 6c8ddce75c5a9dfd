// Reading and writing the settings: the defaults, and a full configuration
// of ten recorded gestures (three strokes of 64 points each) and twenty
// per-application dials.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "json/json.h"
#include "settings/settings.h"

namespace {

using namespace gyrolune;
using namespace gyrolune::settings;

Settings full_settings() {
    Settings s = default_settings();
    for (int g = 0; g < 10; ++g) {
        CustomGesture gesture{
            "custom-" + std::to_string(1000 + g), "手势 " + std::to_string(g), {}};
        for (int k = 0; k < 3; ++k) {
            Stroke stroke;
            for (int i = 0; i < 64; ++i) {
                double t = i / 63.0 * 6.283185307179586;
                stroke.push_back(
                    Point{120.5 * std::cos(t + g) + k * 0.37, 80.25 * std::sin(2 * t) - k * 1.1});
            }
            gesture.samples.push_back(std::move(stroke));
        }
        s.gestureBindings[gesture.id] = "app.notes";
        s.customGestures.push_back(std::move(gesture));
    }
    for (int a = 0; a < 20; ++a) {
        s.appDials.push_back(AppDial{"org.example.App" + std::to_string(a),
                                     "应用 " + std::to_string(a), default_dial_menu()});
    }
    return s;
}

void BM_WriteCompact(benchmark::State& state, const Settings& s) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = serialize(s);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_WritePretty(benchmark::State& state, const Settings& s) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = serialize_pretty(s);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ReadFile(benchmark::State& state, const Settings& s) {
    const std::string text = serialize_pretty(s);
    for (auto _ : state) {
        Result<Settings> r = deserialize(text);
        if (!r.ok()) state.SkipWithError(r.error().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadPatch(benchmark::State& state, const Settings& s) {
    const std::string text = serialize(s);
    for (auto _ : state) {
        Result<json::Value> v = json::parse(text);
        Result<SettingsPatch> p = read_patch(*v);
        if (!p.ok()) state.SkipWithError(p.error().c_str());
        benchmark::DoNotOptimize(p);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

const Settings kDefaults = default_settings();
const Settings kFull = full_settings();

BENCHMARK_CAPTURE(BM_WriteCompact, defaults, kDefaults);
BENCHMARK_CAPTURE(BM_WriteCompact, full, kFull);
BENCHMARK_CAPTURE(BM_WritePretty, defaults, kDefaults);
BENCHMARK_CAPTURE(BM_WritePretty, full, kFull);
BENCHMARK_CAPTURE(BM_ReadFile, defaults, kDefaults);
BENCHMARK_CAPTURE(BM_ReadFile, full, kFull);
BENCHMARK_CAPTURE(BM_ReadPatch, defaults, kDefaults);
BENCHMARK_CAPTURE(BM_ReadPatch, full, kFull);

}  // namespace
