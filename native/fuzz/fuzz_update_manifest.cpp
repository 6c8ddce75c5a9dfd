// The update manifest reader on any text from the network: an accepted manifest offers a semantic
// version and a download with a signature, and a refusal never quotes the manifest.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "updates/manifest.h"
#include "util/semver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gyrolune;
    const std::string_view text = fuzz::text_of(data, size);
    auto m = updates::read_update_manifest(text, "linux-x86_64");
    if (!m.ok()) {
        fuzz::check(!m.error().empty(), "a refused manifest names its fault");
        fuzz::check(m.error().size() < 200, "a refusal stays short: it never quotes the manifest",
                    m.error());
        return 0;
    }
    auto again = util::parse_semver(m->version_text);
    fuzz::check(again.has_value() && *again == m->version, "the version is a semantic version",
                m->version_text);
    fuzz::check(!m->url.empty() && !m->signature.empty(),
                "an offer has a download and a signature");
    return 0;
}
