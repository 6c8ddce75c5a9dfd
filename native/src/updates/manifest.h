// The update manifest the endpoint serves: one JSON object with `version` (or `name`), optional
// `notes` and `pub_date`, and either `platforms` (platform key → {url, signature}) or `url` and
// `signature` for every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"
#include "util/semver.h"

namespace gyrolune::updates {

struct UpdateManifest {
    util::SemVer version;
    std::string version_text;          // as the manifest writes it
    std::optional<std::string> notes;  // none when absent or null
    std::string url;
    std::string signature;  // the Base64 text of the minisign signature of the download
};

// The manifest's offer for `platform_key`. The error names what is missing or malformed, never
// quoting the manifest.
Result<UpdateManifest> read_update_manifest(std::string_view body, std::string_view platform_key);

}  // namespace gyrolune::updates
