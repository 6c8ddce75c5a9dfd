// The minisign signature and key readers on any text: a signature that reads has a one-line
// trusted comment, and no random text verifies against a key it was not made with.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "updates/minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gyrolune;
    const std::string_view text = fuzz::text_of(data, size);
    auto key = updates::parse_public_key(text);
    if (!key.ok()) fuzz::check(!key.error().empty(), "a refused key names its fault");

    auto sig = updates::parse_signature(text);
    if (!sig.ok()) {
        fuzz::check(!sig.error().empty(), "a refused signature names its fault");
        return 0;
    }
    fuzz::check(sig->trusted_comment.find('\n') == std::string::npos,
                "the trusted comment is one line", sig->trusted_comment);
    // A key whose id is the signature's, so the check reaches the Ed25519 verification.
    updates::PublicKey fixed;
    fixed.key_id = sig->key_id;
    for (std::size_t i = 0; i < fixed.key.size(); ++i) fixed.key[i] = static_cast<std::uint8_t>(i);
    auto verdict = updates::verify_signature("the archive", sig.value(), fixed);
    fuzz::check(!verdict.ok(), "a random signature never verifies");
    return 0;
}
