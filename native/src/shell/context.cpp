#include "shell/context.h"

#include "util/semver.h"

namespace gyrolune::shell {

Result<platform::Manifest> check_context(platform::Manifest manifest) {
    if (!util::parse_semver(manifest.version)) {
        return fail("the version \"" + manifest.version + "\" is not a semantic version");
    }
    const char* const labels[] = {"main", "settings", "tutorial"};
    bool windows_ok = manifest.windows.size() == 3;
    for (std::size_t i = 0; windows_ok && i < 3; ++i)
        windows_ok = manifest.windows[i].label == labels[i];
    if (!windows_ok) return fail("the windows must be main, settings and tutorial, in that order");

    bool has_entry = false;
    for (std::size_t i = 0; i < manifest.asset_count && manifest.assets != nullptr; ++i) {
        if (manifest.assets[i].key == "/index.html") has_entry = true;
    }
    if (!has_entry) return fail("the embedded page has no /index.html");
    return manifest;
}

}  // namespace gyrolune::shell
