// One settings update transaction on the fake platform, over a full configuration (ten recorded
// gestures of three 64-point strokes, twenty per-application dials): a skin change (validate,
// write the file through a temporary file and fsync, store, emit), a change of one sample point
// (the same plus the recogniser rebuilt), a refused patch, and validation alone.
//
// The settings file goes to a private folder under the system's temporary folder (XDG_CONFIG_HOME),
// so the write timings are those of that file system.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/handle.h"
#include "app/state.h"
#include "platform/fake/fake_application.h"
#include "settings/settings.h"
#include "settings/validate.h"
#include "settings_store/store.h"
#include "shortcut/parse_shortcut.h"

namespace {

using namespace gyrolune;
using namespace gyrolune::settings;
using namespace gyrolune::settings_store;

Settings full_settings() {
    Settings s = default_settings();
    for (int g = 0; g < 10; ++g) {
        CustomGesture gesture{"custom-" + std::to_string(1000 + g), "手势" + std::to_string(g), {}};
        for (int k = 0; k < 3; ++k) {
            Stroke stroke;
            for (int i = 0; i < 64; ++i) {
                const double t = i / 63.0 * 6.283185307179586;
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
                                     "应用" + std::to_string(a), default_dial_menu()});
    }
    return s;
}

// A started application: the full settings stored and written, the summon shortcut registered.
struct Bench {
    Bench() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "gyrolune-bench-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        manifest.bundle_id = "org.gyrolune.Bench";
        const Settings s = full_settings();
        state.settings.set(s);
        (void)platform.shortcut().register_shortcut(shortcut::parse_shortcut(s.shortcut).value());
        state.shortcut_registration.set(true);
        (void)persist_settings(handle, s);
    }
    ~Bench() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path root;
    platform::Manifest manifest;
    app::AppState state;
    platform::FakeApplication platform{manifest};
    app::AppHandle handle{platform, manifest, state};
};

void BM_UpdateSkin(benchmark::State& st) {
    Bench b;
    SettingsPatch paper, liquid;
    paper.skin = "paper";
    liquid.skin = "liquid";
    bool flip = false;
    for (auto _ : st) {
        auto r = update_settings(b.handle, (flip = !flip) ? paper : liquid);
        if (!r.ok()) st.SkipWithError(r.error().c_str());
        b.platform.fake_host().clear_records();
    }
}
BENCHMARK(BM_UpdateSkin)->Unit(benchmark::kMicrosecond);

void BM_UpdateOneSamplePoint(benchmark::State& st) {
    Bench b;
    std::vector<CustomGesture> a = b.state.settings.get().customGestures, c = a;
    c[0].samples[0][0].x += 1;
    SettingsPatch pa, pc;
    pa.customGestures = a;
    pc.customGestures = c;
    bool flip = false;
    for (auto _ : st) {
        auto r = update_settings(b.handle, (flip = !flip) ? pc : pa);
        if (!r.ok()) st.SkipWithError(r.error().c_str());
        b.platform.fake_host().clear_records();
    }
}
BENCHMARK(BM_UpdateOneSamplePoint)->Unit(benchmark::kMicrosecond);

void BM_RefusedPatch(benchmark::State& st) {
    Bench b;
    SettingsPatch bad;
    bad.skin = "glass";
    for (auto _ : st) benchmark::DoNotOptimize(update_settings(b.handle, bad));
}
BENCHMARK(BM_RefusedPatch)->Unit(benchmark::kMicrosecond);

void BM_ValidateFull(benchmark::State& st) {
    const Settings s = full_settings();
    for (auto _ : st) benchmark::DoNotOptimize(validate_settings(s, actions::AppForm::bundle));
}
BENCHMARK(BM_ValidateFull)->Unit(benchmark::kMicrosecond);

}  // namespace
