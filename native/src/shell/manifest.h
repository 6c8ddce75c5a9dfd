// The application's manifest: identity, the three windows, the page grant and the updater
// configuration, with the embedded page table supplied by the caller.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/manifest.h"

namespace gyrolune::shell {

inline constexpr std::string_view kProductName = "GyroLune";
inline constexpr std::string_view kPackageName = "gyrolune";

// The framework operations the page may call: exactly these eight.
inline constexpr std::string_view kGrantEmit = "event:emit";
inline constexpr std::string_view kGrantEmitTo = "event:emit-to";
inline constexpr std::string_view kGrantListen = "event:listen";
inline constexpr std::string_view kGrantUnlisten = "event:unlisten";
inline constexpr std::string_view kGrantHide = "window:hide";
inline constexpr std::string_view kGrantIsVisible = "window:is-visible";
inline constexpr std::string_view kGrantShow = "window:show";
inline constexpr std::string_view kGrantStartDragging = "window:start-dragging";

// Splits the build setting of update endpoints (comma separated; blanks around each URL and empty
// entries dropped).
std::vector<std::string> split_endpoints(std::string_view text);

// The manifest over the given page table and script hashes (both must outlive the manifest).
platform::Manifest build_manifest(std::span<const platform::PageAsset> assets,
                                  std::span<const std::string_view> script_hashes);

}  // namespace gyrolune::shell
