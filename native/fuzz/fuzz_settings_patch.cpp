// The patch reader on any argument the page can send: a patch or the first fault's message. An
// accepted patch applies to the defaults and to a value with recorded gestures; whatever validation
// keeps of the result is written and read back unchanged, as a save followed by a start would.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "json/parse.h"
#include "settings/defaults.h"
#include "settings/read.h"
#include "settings/validate.h"
#include "settings/write.h"
#include "settings_store/store.h"

namespace {

using namespace gyrolune;

// The form the program reads application ids in.
constexpr actions::AppForm kForm = actions::AppForm::desktop_entry;

// The defaults with one recorded gesture bound, so that pruning has something to do.
settings::Settings with_a_gesture() {
    settings::Settings s = settings::default_settings();
    settings::CustomGesture g;
    g.id = "custom-1";
    g.name = "圈";
    for (int sample = 0; sample < 3; ++sample) {
        settings::Stroke stroke;
        for (int i = 0; i < 64; ++i)
            stroke.push_back({static_cast<double>(i * 4), static_cast<double>((i * i) % 90)});
        g.samples.push_back(stroke);
    }
    s.customGestures.push_back(g);
    s.gestureBindings["custom-1"] = "url:https://example.com";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const settings::Settings bases[] = {settings::default_settings(), with_a_gesture()};
    Result<json::Value> v = json::parse(fuzz::text_of(data, size));
    if (!v.ok()) return 0;
    Result<settings::SettingsPatch> patch = settings::read_patch(*v);
    if (!patch.ok()) {
        fuzz::check(!patch.error().empty(), "a refused patch names its fault");
        return 0;
    }
    for (const settings::Settings& base : bases) {
        const settings::Settings next = settings_store::apply_patch(base, *patch);
        if (!settings::validate_settings(next, kForm).ok()) continue;
        const std::string written = settings::serialize_pretty(next);
        Result<settings::Settings> again = settings::deserialize(written);
        if (!again.ok())
            fuzz::broken("a valid value is written as a file the reader refuses",
                         again.error() + "\n" + written);
        fuzz::check(again.value() == next, "a saved value reads back differently", written);
        fuzz::check(settings_store::safe_settings(next, kForm) == next,
                    "start-up repairs a valid value", written);
    }
    return 0;
}
