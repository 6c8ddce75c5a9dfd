// Vetting a recorded gesture, with samples and recorded gestures of any point lists and any
// `replacing`: an answer or the one failure (an unknown `replacing`). An accepted candidate comes
// with its id and with samples of 64 finite points each, and every answer is written as JSON.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "fuzz_points.h"
#include "gesture/enrolment.h"
#include "json/parse.h"
#include "settings/defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gyrolune;
    FuzzedDataProvider in(data, size);
    settings::Settings current = settings::default_settings();
    const std::size_t recorded = in.ConsumeIntegralInRange<std::size_t>(0, 11);
    for (std::size_t i = 0; i < recorded; ++i) {
        settings::CustomGesture g;
        g.id = "custom-" + std::to_string(i + 1);
        g.name = "g";
        for (int k = 0; k < 3; ++k) g.samples.push_back(fuzz::points<settings::Point>(in, 64));
        current.customGestures.push_back(std::move(g));
    }
    std::optional<std::string> replacing;
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            break;
        case 1:
            replacing = "custom-" + std::to_string(in.ConsumeIntegralInRange<int>(1, 12));
            break;
        default:
            replacing = in.ConsumeRandomLengthString(24);
            break;
    }
    settings::Samples samples;
    const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 5);
    for (std::size_t k = 0; k < count; ++k)
        samples.push_back(fuzz::points<settings::Point>(in, 256));

    Result<gesture::CustomGestureCheck> check =
        gesture::check_custom_gesture(current, samples, replacing);
    if (!check.ok()) {
        fuzz::check(replacing.has_value() && !check.error().empty(),
                    "only an unknown `replacing` fails");
        return 0;
    }
    const std::string json = check->serialize();
    fuzz::check(json::parse(json).ok(), "the answer is JSON", json);
    if (const auto* ok = std::get_if<gesture::CustomGestureCheck::Ok>(&check->outcome)) {
        fuzz::check(gesture::is_custom_gesture_id(ok->id), "the id is a recorded-gesture id",
                    ok->id);
        for (const auto& sample : ok->samples) {
            fuzz::check(sample.size() == 64, "a stored sample has 64 points", json);
            for (const auto& p : sample)
                fuzz::check(std::isfinite(p.x) && std::isfinite(p.y), "stored points are finite",
                            json);
        }
    }
    (void)gesture::samples_for_storage(samples);
    return 0;
}
