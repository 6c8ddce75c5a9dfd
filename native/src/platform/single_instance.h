// One running instance per user session: the first start owns the bundle id on the session bus;
// a later start hands its request to that instance and ends. Claimed by the process entry before
// anything else is built, so a start that only hands over needs no display, reads no settings and
// leaves no second program running.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace gyrolune::platform {

enum class InstanceClaim {
    handed_over,  // another instance runs and has been given the request: end with 0
    not_running,  // only_hand_over was asked and no instance runs (or there is no session bus)
    first,        // this start owns the name; build_application takes it over
    unavailable,  // no session bus: this start runs alone, without a single instance
};

// `request` is one of `request_names` (the actions the instance exports, which another launch, or
// `gapplication action BUNDLE-ID NAME`, can activate), or empty for a plain launch: the running
// instance then shows itself as when it is opened again. The first instance keeps `request` and
// delivers it to the application's request handler once setup has run. With `only_hand_over` this
// start never becomes the instance.
InstanceClaim claim_single_instance(std::string_view bundle_id,
                                    std::span<const std::string_view> request_names,
                                    std::string_view request, bool only_hand_over);

}  // namespace gyrolune::platform
