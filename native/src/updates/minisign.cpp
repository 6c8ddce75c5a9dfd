#include "updates/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace gyrolune::updates {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";
// Far above any real signature or key; keeps a hostile text from costing more than a glance.
constexpr std::size_t kMaxText = 64 * 1024;

bool ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
    text = trim(text);
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t len = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(len);
    return out;
}

// The lines of a text, each without its line ending.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    return out;
}

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A text that is not a minisign file may be the Base64 of one.
std::optional<std::string> unwrapped(std::string_view text) {
    auto bytes = from_base64(text);
    if (!bytes) return std::nullopt;
    std::string inner(bytes->begin(), bytes->end());
    if (!starts_with(inner, kUntrusted)) return std::nullopt;
    return inner;
}

Result<PublicKey> key_from_line(std::string_view line) {
    auto bytes = from_base64(line);
    if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
        return fail("更新公钥的格式不对");
    PublicKey key;
    std::copy_n(bytes->begin() + 2, 8, key.key_id.begin());
    std::copy_n(bytes->begin() + 10, 32, key.key.begin());
    return key;
}

Result<Signature> signature_from_file(std::string_view text) {
    const std::vector<std::string_view> lines = lines_of(text);
    const auto bad = [] { return fail("更新签名的格式不对"); };
    if (lines.size() < 4 || !starts_with(lines[0], kUntrusted) || !starts_with(lines[2], kTrusted))
        return bad();
    for (std::size_t i = 4; i < lines.size(); ++i)
        if (!trim(lines[i]).empty()) return bad();

    Signature sig;
    auto body = from_base64(lines[1]);
    if (!body || body->size() != 74 || (*body)[0] != 'E') return bad();
    if ((*body)[1] == 'D') {
        sig.prehashed = true;
    } else if ((*body)[1] == 'd') {
        sig.prehashed = false;
    } else {
        return fail("更新签名用的算法不认识");
    }
    std::copy_n(body->begin() + 2, 8, sig.key_id.begin());
    std::copy_n(body->begin() + 10, 64, sig.signature.begin());
    sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
    auto global = from_base64(lines[3]);
    if (!global || global->size() != 64) return bad();
    std::copy_n(global->begin(), 64, sig.global_signature.begin());
    return sig;
}

}  // namespace

Result<PublicKey> parse_public_key(std::string_view text) {
    if (text.size() > kMaxText) return fail("更新公钥的格式不对");
    text = trim(text);
    std::optional<std::string> inner;
    if (!starts_with(text, kUntrusted)) {
        if (auto direct = key_from_line(text); direct.ok()) return direct;
        inner = unwrapped(text);
        if (!inner) return fail("更新公钥的格式不对");
        text = trim(*inner);
    }
    const std::vector<std::string_view> lines = lines_of(text);
    if (lines.size() < 2) return fail("更新公钥的格式不对");
    for (std::size_t i = 2; i < lines.size(); ++i)
        if (!trim(lines[i]).empty()) return fail("更新公钥的格式不对");
    return key_from_line(lines[1]);
}

Result<Signature> parse_signature(std::string_view text) {
    if (text.size() > kMaxText) return fail("更新签名的格式不对");
    text = trim(text);
    if (starts_with(text, kUntrusted)) return signature_from_file(text);
    const std::optional<std::string> inner = unwrapped(text);
    if (!inner) return fail("更新签名的格式不对");
    return signature_from_file(*inner);
}

Result<std::string> verify_signature(std::string_view message, const Signature& signature,
                                     const PublicKey& key) {
    if (!ready()) return fail("签名校验库无法启动");
    if (signature.key_id != key.key_id) return fail("更新不是用配置的公钥签名的");

    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    const unsigned char* signed_bytes = bytes;
    unsigned long long signed_len = message.size();
    if (signature.prehashed) {
        crypto_generichash(hash.data(), hash.size(), bytes, message.size(), nullptr, 0);
        signed_bytes = hash.data();
        signed_len = hash.size();
    }
    if (crypto_sign_verify_detached(signature.signature.data(), signed_bytes, signed_len,
                                    key.key.data()) != 0) {
        return fail("下载的文件与签名不符");
    }

    std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
    global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                    key.key.data()) != 0) {
        return fail("签名里的可信注释被改动过");
    }
    return signature.trusted_comment;
}

}  // namespace gyrolune::updates
