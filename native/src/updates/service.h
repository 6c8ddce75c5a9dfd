// The update service: its configuration from the build, the check against the endpoint, the
// download and its verification. It holds no state of its own; every call asks the endpoint again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/manifest.h"
#include "platform/updates.h"
#include "updates/manifest.h"
#include "updates/minisign.h"
#include "util/result.h"
#include "util/semver.h"

namespace gyrolune::updates {

inline constexpr std::size_t kManifestMaxBytes = 1024 * 1024;
inline constexpr std::size_t kArchiveMaxBytes = 256 * 1024 * 1024;

// The answer when the build has no endpoint or no key: updates are simply not part of it.
inline constexpr std::string_view kNotConfigured = "这个版本没有配置更新服务";

// "linux-" and the architecture this program was built for, e.g. "linux-x86_64".
std::string_view platform_key();

struct UpdateConfig {
    std::vector<std::string> endpoints;  // https addresses, asked in this order
    PublicKey key;
    util::SemVer running;
    std::string platform;
};

// The service for the build's updater settings and the running version. Fails with kNotConfigured
// (ErrorKind::not_configured) when an endpoint or the key is missing, and with the reason when one
// of them is malformed.
Result<UpdateConfig> make_update_config(const platform::UpdaterConfig& updater,
                                        std::string_view running_version);

// Asks the endpoints in order until one answers: 204 means no update, another status that is not
// a success is a failure; a manifest offering a version newer than the running one (semantic
// version precedence) is the update.
Result<std::optional<UpdateManifest>> check_for_update(platform::UpdateTransport& transport,
                                                       const UpdateConfig& config);

// Downloads the offer's archive (at most kArchiveMaxBytes) and verifies it before anything reads
// it: the signature by the configured key over exactly these bytes, the global signature over the
// trusted comment, and the trusted comment "gyrolune {version} {platform}" naming the manifest's
// version, so an older signed archive cannot be offered as a newer one.
Result<std::string> download_verified(platform::UpdateTransport& transport,
                                      const UpdateConfig& config, const UpdateManifest& offer);

// Only the verification step of download_verified.
Status verify_download(std::string_view bytes, const UpdateConfig& config,
                       const UpdateManifest& offer);

}  // namespace gyrolune::updates
