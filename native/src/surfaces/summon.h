// Where the page centres the dial, and which dial it draws.
#pragma once

#include <string>
#include <string_view>

#include "app/state.h"
#include "platform/host.h"

namespace gyrolune::surfaces {

// The summon point in the viewport pixels of `window` (logical points from the top-left of the
// window's monitor): the anchor a bound stroke left (taken, so it serves one summon), else the
// pointer. [-1, -1] when there is no anchor and the pointer cannot be read.
struct SummonPoint {
    double x = 0;
    double y = 0;
    bool operator==(const SummonPoint&) const = default;
};
SummonPoint summon_pos(platform::Host& host, std::string_view window, app::SummonAnchor& anchor);

// "[x,y]"
std::string serialize_summon_point(const SummonPoint& p);

// The reply of active_dial: {"appName": the matching per-app dial's name or null, "menu": its items
// or the default dial's}. The per-app dial is the first whose bundleId equals the application that
// was in front at the latest summon, ignoring ASCII case.
std::string active_dial(app::SettingsState& settings, app::DialContext& context);

}  // namespace gyrolune::surfaces
