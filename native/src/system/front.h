// The front application as the actions and the overlay see it, and waiting for one to come to the
// front.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/front_app.h"

namespace gyrolune::system {

// This application's own desktop id: its bundle identifier followed by ".desktop".
std::string own_desktop_id(std::string_view bundle_id);

// The frontmost application's desktop id; none when it is this application (`own_id`, compared byte
// for byte) or cannot be read.
std::optional<std::string> frontmost_app_bundle(platform::FrontApp& front, std::string_view own_id);

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

inline constexpr std::chrono::milliseconds kFrontPoll{15};

// True as soon as the frontmost application (as frontmost_app_bundle answers it) equals `bundle_id`
// ignoring ASCII case; false once `limit` has passed. Looks at least once, then every 15 ms.
bool wait_until_frontmost(platform::FrontApp& front, platform::Clock& clock,
                          std::string_view own_id, std::string_view bundle_id,
                          std::chrono::milliseconds limit);

}  // namespace gyrolune::system
