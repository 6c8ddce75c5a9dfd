// The signature checks and the archive reader of a build without the self-updater: each refuses,
// so the program needs neither libsodium nor libarchive.
#include "updates/updater_absent.h"
#include "updates/minisign.h"
#include "updates/unpack.h"

namespace gyrolune::updates {

Result<PublicKey> parse_public_key(std::string_view) {
    return updater_absent();
}

Result<Signature> parse_signature(std::string_view) {
    return updater_absent();
}

Result<std::string> verify_signature(std::string_view, const Signature&, const PublicKey&) {
    return updater_absent();
}

Status unpack_program(std::string_view, std::string_view, const std::string&, std::uint64_t) {
    return updater_absent();
}

}  // namespace gyrolune::updates
