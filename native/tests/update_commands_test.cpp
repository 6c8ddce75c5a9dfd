// The update commands and the start-up check on the fake transport: their replies, log lines,
// app::PendingUpdate and the "update-available" event, in a build with and without an update
// service.
#include <gtest/gtest.h>

#include "shell/update_commands.h"
#include "support/update_fixtures.h"

namespace gyrolune::shell {
namespace {

using testing::kTestEndpoint;
using testing::update_manifest;
using testing::UpdateShell;

int count(const std::string& text, std::string_view part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::vector<platform::RecordedEvent> update_events(UpdateShell& u) {
    std::vector<platform::RecordedEvent> out;
    for (auto& e : u.shell.host().events())
        if (e.event == "update-available") out.push_back(e);
    return out;
}

TEST(UpdateCommands, WithoutAServerOneFailureLineAndTheFixedReply) {
    UpdateShell u;
    auto reply = u.shell.call("check_update");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "暂时检查不了更新，稍后再试");
    EXPECT_EQ(u.log(), "update check FAILED: 连不上更新服务器：找不到服务器的地址（curl 6）\n");
    EXPECT_EQ(u.shell.call("update_status").value(), "null");

    const auto requests = u.transport.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, kTestEndpoint);
    EXPECT_EQ(requests[0].accept, "application/json");
    EXPECT_EQ(requests[0].max_bytes, 1024u * 1024u);
}

TEST(UpdateCommands, AnUpdateIsOfferedOnlyWhenItIsNewerBySemverPrecedence) {
    struct Case {
        const char* name;
        long status;
        std::string body;
        std::string reply;  // empty: the check fails
        std::string log;
    };
    const std::vector<Case> cases = {
        {"newer", 200, update_manifest("0.2.0", "sig"), R"({"version":"0.2.0","notes":"修复"})",
         "update available: 0.2.0\n"},
        {"a pre-release of a newer version", 200, update_manifest("0.2.0-beta.1", "sig", "null"),
         R"({"version":"0.2.0-beta.1","notes":null})", "update available: 0.2.0-beta.1\n"},
        {"older", 200, update_manifest("0.0.9", "sig"), "null", ""},
        {"equal but for build metadata", 200, update_manifest("0.1.0+build.7", "sig"), "null", ""},
        {"no content", 204, "", "null", ""},
        {"a server error", 500, "oops", "", "update check FAILED: 更新服务器答复 HTTP 500\n"},
        {"not a manifest", 200, "<html>", "",
         "update check FAILED: 更新清单不是有效的 JSON：expected value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateShell u;
        u.transport.set_reply(kTestEndpoint, c.status, c.body);
        auto reply = u.shell.call("check_update");
        if (c.reply.empty()) {
            ASSERT_FALSE(reply.ok());
            EXPECT_EQ(reply.error(), "暂时检查不了更新，稍后再试");
        } else {
            ASSERT_TRUE(reply.ok()) << reply.error();
            EXPECT_EQ(reply.value(), c.reply);
        }
        EXPECT_EQ(u.log(), c.log);
        const bool found = c.reply.size() > 4;
        EXPECT_EQ(u.shell.call("update_status").value(), found ? c.reply : "null");
        // Announced to each of the three windows, with the reply as payload.
        const auto events = update_events(u);
        EXPECT_EQ(events.size(), found ? 3u : 0u);
        for (const auto& e : events) EXPECT_EQ(e.payload, c.reply);
    }
}

TEST(UpdateCommands, TheLastCheckDecidesAndAFailureKeepsWhatWasFound) {
    UpdateShell u;
    u.transport.set_reply(kTestEndpoint, 200, update_manifest("0.2.0", "sig"));
    ASSERT_TRUE(u.shell.call("check_update").ok());
    u.transport.set_failure(kTestEndpoint, "Connection refused");
    EXPECT_FALSE(u.shell.call("check_update").ok());
    EXPECT_EQ(u.shell.call("update_status").value(), R"({"version":"0.2.0","notes":"修复"})")
        << "a failed check leaves the found update";
    u.transport.set_reply(kTestEndpoint, 204);
    EXPECT_EQ(u.shell.call("check_update").value(), "null");
    EXPECT_EQ(u.shell.call("update_status").value(), "null") << "finding nothing empties it";
}

TEST(UpdateCommands, ReleaseNotesReachThePageAsTextAndNeverTheLog) {
    UpdateShell u;
    u.transport.set_reply(
        kTestEndpoint, 200,
        update_manifest("0.2.0", "sig", R"("<b>x</b>\nupdate available: 9.9.9")"));
    auto reply = u.shell.call("check_update");
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.value(), R"({"version":"0.2.0","notes":"<b>x</b>\nupdate available: 9.9.9"})");
    EXPECT_EQ(u.log(), "update available: 0.2.0\n");
}

TEST(UpdateCommands, InstallWhileUpToDateAnswersSoAndLogsOnlyAFailure) {
    UpdateShell u;
    u.transport.set_reply(kTestEndpoint, 204);
    auto reply = u.shell.call("install_update");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "已经是最新版");
    EXPECT_EQ(u.log(), "");
    EXPECT_EQ(install_update(u.shell.handle, u.services).error_kind(), ErrorKind::up_to_date);

    u.transport.set_reply(kTestEndpoint, 503);
    reply = u.shell.call("install_update");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "暂时检查不了更新：更新服务器答复 HTTP 503");
    EXPECT_TRUE(u.image.execs().empty());
    EXPECT_EQ(u.log(), "update install FAILED: 暂时检查不了更新：更新服务器答复 HTTP 503\n")
        << "a failure is logged with its reason";
}

// Settings that are missing mean a build without updates; settings that are there but unusable
// are named, so that whoever made the build can mend them.
TEST(UpdateCommands, TheStartupCheckTellsMissingUpdateSettingsFromUnusableOnes) {
    struct Case {
        const char* name;
        std::vector<std::string> endpoints;
        std::optional<std::string> pubkey;  // none: the fixture's good key
        ErrorKind kind;
        std::string log;
    };
    const std::string not_started = "update check: not started, ";
    const std::vector<Case> cases = {
        {"no endpoint",
         {},
         std::nullopt,
         ErrorKind::not_configured,
         not_started + "updates are not configured in this build\n"},
        {"no key",
         {kTestEndpoint},
         "",
         ErrorKind::not_configured,
         not_started + "updates are not configured in this build\n"},
        {"a plain http endpoint",
         {"http://updates.test/gyrolune.json"},
         std::nullopt,
         ErrorKind::other,
         not_started +
             "the update settings of this build are unusable: 更新地址必须以 https:// 开头\n"},
        {"a key that is no key",
         {kTestEndpoint},
         "RWQ",
         ErrorKind::other,
         not_started + "the update settings of this build are unusable: 更新公钥的格式不对\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateShell u;
        u.shell.manifest.updater.endpoints = c.endpoints;
        if (c.pubkey) u.shell.manifest.updater.pubkey = *c.pubkey;
        auto config = updates::make_update_config(u.shell.manifest.updater, "0.1.0");
        ASSERT_FALSE(config.ok());
        EXPECT_EQ(config.error_kind(), c.kind) << config.error();
        start_startup_update_check(u.shell.handle, u.services);
        EXPECT_EQ(u.log(), c.log);
        EXPECT_TRUE(u.transport.requests().empty());
    }
}

TEST(UpdateCommands, ABuildWithoutEndpointOrKeySaysSoEverywhere) {
    for (const bool has_endpoint : {false, true}) {
        SCOPED_TRACE(has_endpoint ? "no key" : "no endpoint");
        UpdateShell u;
        if (has_endpoint)
            u.shell.manifest.updater.pubkey.clear();
        else
            u.shell.manifest.updater.endpoints.clear();
        EXPECT_EQ(u.shell.call("update_supported").value(), "false");
        EXPECT_EQ(u.shell.call("update_status").value(), "null");
        for (const char* command : {"check_update", "install_update"}) {
            auto reply = u.shell.call(command);
            ASSERT_FALSE(reply.ok()) << command;
            EXPECT_EQ(reply.error(), "这个版本没有配置更新服务") << command;
        }
        start_startup_update_check(u.shell.handle, u.services);
        EXPECT_EQ(u.log(),
                  "update install FAILED: 这个版本没有配置更新服务\n"
                  "update check: not started, updates are not configured in this build\n");
        EXPECT_TRUE(u.transport.requests().empty());
    }
    UpdateShell configured;
    EXPECT_EQ(configured.shell.call("update_supported").value(), "true");
}

TEST(UpdateCommands, TheStartupCheckWaitsTenSecondsThenChecksOnce) {
    UpdateShell u;
    startup_update_check(u.shell.handle, u.services);
    EXPECT_EQ(u.shell.platform.fake_clock().sleeps(),
              std::vector<platform::Clock::Duration>{std::chrono::seconds(10)});
    EXPECT_EQ(u.transport.requests().size(), 1u);
    EXPECT_EQ(count(u.log(), "update check FAILED: "), 1);
    EXPECT_EQ(u.log(), "update check FAILED: 连不上更新服务器：找不到服务器的地址（curl 6）\n");

    UpdateShell found;
    found.transport.set_reply(kTestEndpoint, 200, update_manifest("0.2.0", "sig", "null"));
    startup_update_check(found.shell.handle, found.services);
    found.shell.host().drain();
    EXPECT_EQ(found.log(), "update available: 0.2.0\n");
    EXPECT_EQ(found.shell.handle.state.pending_update.get(),
              (app::UpdateInfo{"0.2.0", std::nullopt}));
    EXPECT_EQ(update_events(found).size(), 3u);
}

TEST(UpdateCommands, ARolledBackUpdateIsToldInTheLogOnStandardErrorAndInUpdateStatus) {
    UpdateShell u;
    ::testing::internal::CaptureStderr();
    tell_rolled_back_update(u.services, {"0.2.0", "启动到一半就退出了"}, "0.1.0");
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string text =
        "新版本 0.2.0 没能在这台电脑上启动（启动到一半就退出了），已经换回 0.1.0";
    EXPECT_EQ(u.log(), "update rolled back: " + text + "\n");
    EXPECT_EQ(err, "GyroLune: " + text + "\n");

    EXPECT_EQ(u.shell.call("update_status").value(),
              R"({"version":null,"notes":null,"rolledBack":")" + text + R"("})")
        << "no update known yet: the page sees no version, so it shows no banner";
    u.transport.set_reply(kTestEndpoint, 200, update_manifest("0.2.0", "sig"));
    ASSERT_TRUE(u.shell.call("check_update").ok());
    EXPECT_EQ(u.shell.call("update_status").value(),
              R"({"version":"0.2.0","notes":"修复","rolledBack":")" + text + R"("})")
        << "the note stays for the run, beside the update found again";
    EXPECT_EQ(count(u.log(), "update rolled back: "), 1);
}

// A program the package manager owns, or one run from its build folder, cannot replace itself:
// update_status says why, so the page offers no install it would refuse.
TEST(UpdateCommands, UpdateStatusSaysWhyThisProgramCannotReplaceItself) {
    const testing::TempDir build{"build"};
    testing::TempDir::write(build.root() / "CMakeCache.txt", "");
    struct Case {
        const char* what;
        std::string program;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"installed by the package manager", "/usr/bin/env",
         R"({"version":null,"notes":null,"installRefused":"程序由系统的软件包管理，请用软件包管理器更新"})"},
        {"run from its build folder", (build.root() / "CMakeCache.txt").string(),
         R"({"version":null,"notes":null,"installRefused":"程序是从构建文件夹运行的，请重新构建，而不是更新它"})"},
    };
    for (const Case& c : cases) {
        UpdateShell u;
        u.image.set_path(c.program);
        EXPECT_EQ(u.shell.call("update_status").value(), c.reply) << c.what;
    }
    UpdateShell unknown;
    EXPECT_EQ(unknown.shell.call("update_status").value(), "null")
        << "a program that cannot be found is refused by the install itself";
}

}  // namespace
}  // namespace gyrolune::shell
