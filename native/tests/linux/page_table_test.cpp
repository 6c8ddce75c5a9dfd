// The embedded page table holds the 12 files built from page/ in their stored order, and the scheme
// serves every key byte for byte with the type of its extension.
#include <glib.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <span>
#include <sstream>
#include <string_view>

#include "page_host_fixture.h"
#include "platform/linux/page/brotli_stream.h"
#include "platform/linux/page/page_scheme.h"
#include "shell/page_assets.h"

namespace gyrolune::testing {
namespace {

std::vector<std::string> page_files() {
    std::vector<std::string> files;
    std::stringstream list(GYROLUNE_PAGE_FILES);
    for (std::string f; std::getline(list, f, ',');) files.push_back(f);
    return files;
}

// The source hash of a script, by libsodium's SHA-256: an implementation apart from the GLib one
// the embedder uses, so that the two have to agree.
std::string independent_source_hash(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    return "'sha256-" + std::string(b64) + "'";
}

}  // namespace

// The script hashes the embedder wrote for the test page (tests/linux/page).
std::span<const std::string_view> test_page_script_hashes();

namespace {

TEST(EmbeddedPage, TheEmbedderWritesThePinnedDigestsOfTheTestPagesScripts) {
    // Hashed once outside the build: openssl dgst -sha256 -binary FILE | base64. A change to a
    // script of the test page changes its line here.
    const auto hashes = test_page_script_hashes();
    EXPECT_EQ(std::vector<std::string>(hashes.begin(), hashes.end()),
              (std::vector<std::string>{
                  "'sha256-husUQRcxFRu8FtRnlLrHSWUjmkD/PhuaQ6opKbT4ooc='",  // bridge-lib.js
                  "'sha256-FpZpnuj+/CUZrtu3Av6Ejr1nYN7MRit5TseJNUzmjek='",  // bridge-main.js
              }));
    EXPECT_EQ(independent_source_hash("abc"),
              "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='")
        << "the published SHA-256 digest of \"abc\"";
}

TEST(EmbeddedPage, HoldsTheTwelveFilesInStoredOrderAndDecodesToThem) {
    const auto files = page_files();
    ASSERT_EQ(files.size(), 12u);
    auto table = shell::embedded_page();
    std::vector<std::string> keys;
    for (const auto& a : table) keys.emplace_back(a.key);
    std::vector<std::string> expected;
    for (const auto& f : files) expected.push_back("/" + f);
    ASSERT_EQ(keys, expected) << "every page file built from page/, in the stored order";
    for (size_t i = 0; i < table.size(); ++i) {
        auto plain = platform::linux_host::brotli_decode(table[i].brotli);
        ASSERT_TRUE(plain.ok()) << files[i] << ": " << plain.error();
        EXPECT_TRUE(plain.value() == read_page_file(files[i]))
            << files[i] << " differs from the built page";
        EXPECT_LT(table[i].brotli.size(), plain.value().size())
            << files[i] << " is stored compressed";
    }
}

TEST(EmbeddedPage, CarriesTheSevenScriptHashesByFileName) {
    std::vector<std::string> scripts;
    for (const auto& f : page_files())
        if (f.ends_with(".js")) scripts.push_back(f);
    std::sort(scripts.begin(), scripts.end());
    ASSERT_EQ(scripts.size(), 7u);
    auto hashes = shell::embedded_page_script_hashes();
    ASSERT_EQ(hashes.size(), 7u);
    for (size_t i = 0; i < scripts.size(); ++i) {
        EXPECT_EQ(hashes[i], independent_source_hash(read_page_file(scripts[i]))) << scripts[i];
        EXPECT_EQ(hashes[i].size(), 53u);
    }
    EXPECT_EQ(shell::embedded_manifest().script_hashes.size(), 7u);
}

TEST(BrotliStream, RefusesDamagedAndTruncatedStreams) {
    auto table = shell::embedded_page();
    ASSERT_FALSE(table.empty());
    const std::string whole(table[0].brotli);
    EXPECT_FALSE(platform::linux_host::brotli_decode(whole.substr(0, whole.size() / 2)).ok());
    EXPECT_FALSE(platform::linux_host::brotli_decode(whole + "x").ok());
    std::string damaged = whole;
    damaged[damaged.size() / 3] ^= 0x5a;
    auto r = platform::linux_host::brotli_decode(damaged);
    EXPECT_TRUE(!r.ok() || r.value() != read_page_file(std::string(table[0].key.substr(1))));
}

TEST(PageMimeTypes, FollowTheExtension) {
    using platform::linux_host::mime_type_for;
    EXPECT_EQ(mime_type_for("/index.html"), "text/html");
    EXPECT_EQ(mime_type_for("/dial-render.js"), "text/javascript");
    EXPECT_EQ(mime_type_for("/skins.css"), "text/css");
    EXPECT_EQ(mime_type_for("/a.b/noextension"), "application/octet-stream");
}

TEST_F(PageHostTest, EveryEmbeddedKeyIsServedByteForByte) {
    ASSERT_TRUE(all_ready());
    std::string keys = "[";
    for (const auto& a : shell::embedded_page()) {
        if (keys.size() > 1) keys += ",";
        json::append_string(keys, a.key);
    }
    keys += ",\"/no-such-file.js\"]";
    const size_t count = shell::embedded_page().size() + 1;
    host_->emit_to("main", "fetch_keys", keys);
    ASSERT_TRUE(wait_for("served", count, "main"));

    for (const Report* r : reports("served", "main")) {
        const std::string key = r->data.find("key")->as_string();
        const double status = r->data.find("status")->as_f64();
        if (key == "/no-such-file.js") {
            EXPECT_NE(status, 200) << "an unknown key is not served";
            continue;
        }
        EXPECT_EQ(status, 200) << key;
        const json::Value* type = r->data.find("type");
        ASSERT_TRUE(type && type->is_string())
            << key << " " << json::write_compact(r->data).substr(0, 300);
        EXPECT_TRUE(type->as_string().starts_with(platform::linux_host::mime_type_for(key)))
            << key << ": " << type->as_string();
        gsize len = 0;
        guchar* bytes = g_base64_decode(r->data.find("base64")->as_string().c_str(), &len);
        const std::string served(reinterpret_cast<const char*>(bytes), len);
        g_free(bytes);
        EXPECT_TRUE(served == read_page_file(key.substr(1))) << key << " is not the built file";
    }
}

}  // namespace
}  // namespace gyrolune::testing
