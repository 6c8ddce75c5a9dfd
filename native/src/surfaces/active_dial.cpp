#include <optional>
#include <string>

#include "json/write.h"
#include "settings/write.h"
#include "surfaces/summon.h"
#include "system/front.h"

namespace gyrolune::surfaces {

std::string active_dial(app::SettingsState& settings, app::DialContext& context) {
    // Lock order: SettingsState before DialContext; the settings stay locked until the answer is
    // written, the context only for the copy.
    auto current = settings.lock();
    const std::optional<std::string> bundle = context.get();

    const settings::AppDial* match = nullptr;
    if (bundle) {
        for (const auto& dial : current->appDials) {
            if (system::equals_ignoring_ascii_case(dial.bundleId, *bundle)) {
                match = &dial;
                break;
            }
        }
    }

    std::string out = "{\"appName\":";
    if (match) {
        json::append_string(out, match->name);
    } else {
        out += "null";
    }
    out += ",\"menu\":";
    out += settings::serialize_dial_items(match ? match->menu : current->dialMenu);
    out += '}';
    return out;
}

}  // namespace gyrolune::surfaces
