// minisign public keys and signatures, and their verification with Ed25519 (libsodium).
//
// A public key is the key line of a minisign .pub file (Base64 of "Ed", an 8-byte key id and the
// 32-byte key); the whole file, or the Base64 of the whole file, is accepted as well. A signature
// is the text of a .minisig file, or its Base64:
//
//   untrusted comment: <anything>
//   <Base64 of "ED" or "Ed", the key id, the 64-byte signature>
//   trusted comment: <text>
//   <Base64 of the 64-byte global signature over the signature and the trusted comment>
//
// "ED" signs the BLAKE2b-512 hash of the file, the legacy "Ed" the file itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.h"

namespace gyrolune::updates {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
    KeyId key_id{};
    std::array<std::uint8_t, 32> key{};
};

struct Signature {
    bool prehashed = true;  // "ED"; false for the legacy "Ed"
    KeyId key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;  // without "trusted comment: "
    std::array<std::uint8_t, 64> global_signature{};
};

// The error names what is wrong with the text; it never repeats the text itself.
Result<PublicKey> parse_public_key(std::string_view text);
Result<Signature> parse_signature(std::string_view text);

// Checks, in this order: the key id, the signature over `message`, the global signature over the
// signature and the trusted comment. Answers the trusted comment once all three hold.
Result<std::string> verify_signature(std::string_view message, const Signature& signature,
                                     const PublicKey& key);

}  // namespace gyrolune::updates
