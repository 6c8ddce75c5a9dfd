// minisign keys and signatures: the forms a key and a signature are accepted in, the verification
// of exactly the signed bytes and the trusted comment, and signatures made by the minisign tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/update_fixtures.h"
#include "updates/minisign.h"

namespace gyrolune::updates {
namespace {

using testing::base64;
using testing::SigningKey;
using testing::TempHome;

Result<std::string> verify(std::string_view message, const std::string& sig_text,
                           const std::string& key_text) {
    auto sig = parse_signature(sig_text);
    if (!sig.ok()) return fail(sig.error());
    auto key = parse_public_key(key_text);
    if (!key.ok()) return fail(key.error());
    return verify_signature(message, sig.value(), key.value());
}

TEST(Minisign, AcceptsTheKeyAndTheSignatureInEachOfTheirForms) {
    const SigningKey key;
    const std::string message = "the archive's bytes";
    const std::string sig = key.sign(message, "gyrolune 0.2.0 linux-x86_64");
    for (const std::string& key_text :
         {key.public_line(), key.public_file(), base64(key.public_file())}) {
        for (const std::string& sig_text : {sig, base64(sig)}) {
            auto comment = verify(message, sig_text, key_text);
            ASSERT_TRUE(comment.ok()) << comment.error();
            EXPECT_EQ(comment.value(), "gyrolune 0.2.0 linux-x86_64");
        }
    }
    // The legacy algorithm signs the file itself rather than its hash.
    EXPECT_TRUE(verify(message, key.sign(message, "c", /*legacy=*/true), key.public_line()).ok());
}

TEST(Minisign, RefusesAnythingButTheSignedBytesByTheConfiguredKey) {
    const SigningKey key, other;
    const std::string message = "the archive's bytes";
    const std::string good = key.sign(message, "gyrolune 0.2.0 linux-x86_64");

    auto replace_line = [](std::string text, int index, const std::string& with) {
        std::size_t start = 0;
        for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
        return text.replace(start, text.find('\n', start) - start, with);
    };
    auto line = [](const std::string& text, int index) {
        std::size_t start = 0;
        for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
        return text.substr(start, text.find('\n', start) - start);
    };
    // The signature line with one bit of the Ed25519 signature flipped.
    std::string body;
    {
        auto parsed = parse_signature(good);
        ASSERT_TRUE(parsed.ok());
        std::string raw = "ED";
        raw.append(reinterpret_cast<const char*>(parsed->key_id.data()), 8);
        std::string s(reinterpret_cast<const char*>(parsed->signature.data()), 64);
        s[10] = static_cast<char>(s[10] ^ 1);
        body = base64(raw + s);
    }

    struct Case {
        const char* name;
        std::string message;
        std::string signature;
        std::string key;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a changed byte", "the archive's bytez", good, key.public_line(), "下载的文件与签名不符"},
        {"one byte more", message + "\n", good, key.public_line(), "下载的文件与签名不符"},
        {"another key", message, other.sign(message, "gyrolune 0.2.0 linux-x86_64"),
         key.public_line(), "更新不是用配置的公钥签名的"},
        {"another key with our key id", message,
         [&] {
             SigningKey forged = other;
             std::copy(std::begin(key.id), std::end(key.id), forged.id);
             return forged.sign(message, "gyrolune 0.2.0 linux-x86_64");
         }(),
         key.public_line(), "下载的文件与签名不符"},
        {"a corrupted signature", message, replace_line(good, 1, body), key.public_line(),
         "下载的文件与签名不符"},
        {"an edited trusted comment", message,
         replace_line(good, 2, "trusted comment: gyrolune 9.9.9 linux-x86_64"), key.public_line(),
         "签名里的可信注释被改动过"},
        {"a truncated signature", message, line(good, 0) + "\n" + line(good, 1) + "\n",
         key.public_line(), "更新签名的格式不对"},
        {"an unknown algorithm", message,
         replace_line(good, 1, base64("EX" + std::string(72, 'x'))), key.public_line(),
         "更新签名用的算法不认识"},
        {"not Base64", message, "!!!", key.public_line(), "更新签名的格式不对"},
        {"a key of the wrong length", message, good, base64("Ed" + std::string(20, 'k')),
         "更新公钥的格式不对"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = verify(c.message, c.signature, c.key);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.error);
    }
}

// The signatures the release is made with come from the minisign tool: the reader and the
// verifier must agree with it byte for byte.
TEST(Minisign, VerifiesWhatTheMinisignToolSigned) {
    TempHome dir;
    const std::string root = dir.root().string();
    const std::string pub = root + "/key.pub", sec = root + "/key.sec", file = root + "/bundle";
    TempHome::write(file, "0123456789 some archive bytes");
    const std::string generate = "minisign -G -W -p " + pub + " -s " + sec + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(generate.c_str()), 0) << "minisign is installed by scripts/setup";
    const std::string sign = "minisign -S -s " + sec + " -m " + file +
                             " -t 'gyrolune 0.2.0 linux-x86_64' >/dev/null 2>&1";
    ASSERT_EQ(std::system(sign.c_str()), 0);

    const std::string sig_text = TempHome::read(file + ".minisig");
    auto comment = verify(TempHome::read(file), base64(sig_text), TempHome::read(pub));
    ASSERT_TRUE(comment.ok()) << comment.error();
    EXPECT_EQ(comment.value(), "gyrolune 0.2.0 linux-x86_64");
    EXPECT_FALSE(verify(TempHome::read(file) + "x", sig_text, TempHome::read(pub)).ok());
}

}  // namespace
}  // namespace gyrolune::updates
