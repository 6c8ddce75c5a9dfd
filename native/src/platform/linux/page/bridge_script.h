// The script injected at document start into each window's page: it defines the host bridge
// window.__GYROLUNE__ before any module of the page runs, and the drag regions.
#pragma once

#include <string>
#include <string_view>

namespace gyrolune::platform::linux_host {

// Name of the script message channel (window.webkit.messageHandlers.<name>).
inline constexpr std::string_view kBridgeChannel = "gyrolune";
// The function the host calls with (event, payload text) to deliver an event to the page.
inline constexpr std::string_view kDeliverFunction = "__GYROLUNE_DELIVER__";

// The bridge script for the window `label`.
std::string bridge_script(std::string_view label);

// The body of the function the host calls to deliver one event; its arguments `event` and
// `payload` (the compact JSON text) are passed as values, never written into the script.
std::string_view deliver_event_body();

}  // namespace gyrolune::platform::linux_host
