// The update manifest reader: both forms of the download entry, the optional members and what makes
// a manifest unusable.
#include <gtest/gtest.h>

#include "updates/manifest.h"

namespace gyrolune::updates {
namespace {

constexpr std::string_view kKey = "linux-x86_64";

TEST(UpdateManifest, ReadsThePlatformEntryOrTheFlatForm) {
    struct Case {
        const char* name;
        const char* body;
        const char* version;
        std::optional<std::string> notes;
        const char* url;
    };
    const std::vector<Case> cases = {
        {"platforms", R"({"version":"0.2.0","notes":"修复","pub_date":"2026-12-01T00:00:00Z",
            "platforms":{"darwin-x86_64":{"url":"https://a/mac","signature":"m"},
                         "linux-x86_64":{"url":"https://a/linux","signature":"s"}}})",
         "0.2.0", "修复", "https://a/linux"},
        {"flat, for every platform",
         R"({"version":"1.0.0-rc.1","url":"https://a/x","signature":"s"})", "1.0.0-rc.1",
         std::nullopt, "https://a/x"},
        {"name in place of version, notes null",
         R"({"name":"0.3.0","notes":null,"url":"https://a/y","signature":"s"})", "0.3.0",
         std::nullopt, "https://a/y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = read_update_manifest(c.body, kKey);
        ASSERT_TRUE(m.ok()) << m.error();
        EXPECT_EQ(m->version_text, c.version);
        EXPECT_EQ(m->notes, c.notes);
        EXPECT_EQ(m->url, c.url);
        EXPECT_EQ(m->signature, "s");
    }
}

TEST(UpdateManifest, RefusesAnUnusableManifestWithoutQuotingIt) {
    struct Case {
        const char* body;
        const char* error;
    };
    const std::vector<Case> cases = {
        {R"({"version":"0.2.0","signature":"s"})", "更新清单缺少 url"},
        {R"({"version":"0.2.0","url":"https://a/x"})", "更新清单缺少 signature"},
        {R"({"version":"0.2.0","platforms":{"darwin-x86_64":{"url":"u","signature":"s"}}})",
         "更新清单没有本平台（linux-x86_64）的更新"},
        {R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"u"}}})",
         "更新清单里本平台的条目缺少 signature"},
        {R"({"version":"0.2.0","platforms":[]})", "更新清单的 platforms 不是 JSON 对象"},
        {R"({"url":"u","signature":"s"})", "更新清单缺少 version"},
        {R"({"version":"v0.2.0<script>","url":"u","signature":"s"})",
         "更新清单的 version 不是语义化版本号"},
        {R"({"version":"0.2.0","notes":7,"url":"u","signature":"s"})", "更新清单的 notes 不是文本"},
        {R"(["0.2.0"])", "更新清单不是 JSON 对象"},
        {"<html>", "更新清单不是有效的 JSON：expected value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto m = read_update_manifest(c.body, kKey);
        ASSERT_FALSE(m.ok());
        EXPECT_EQ(m.error(), c.error);
    }
}

}  // namespace
}  // namespace gyrolune::updates
