// The start probe on real programs: the built program answers it without a display and without
// writing anything to its home; a release that needs a missing library, a truncated one and small
// scripts that hang, crash, exit or say the wrong thing are refused with the reason the user reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "../../support/log_env.h"
#include "https_rig.h"
#include "platform/linux/update/start_probe.h"
#include "platform/updates.h"

namespace gyrolune::platform::linux_host {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;

std::string executable(const TempDir& dir, const std::string& name, const std::string& bytes) {
    const fs::path path = dir / name;
    TempDir::write(path, bytes);
    ::chmod(path.c_str(), 0755);
    return path.string();
}

TEST(StartProbe, TheBuiltProgramAnswersWithoutADisplayAndLeavesItsHomeAlone) {
    const TempDir home("probe-home");
    ScopedEnv env({"DISPLAY", "WAYLAND_DISPLAY", "HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME",
                   "GYROLUNE_DEBUG_RUN"});
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
        ScopedEnv::set(name, std::nullopt);
    ScopedEnv::set("HOME", home.root().string());
    ScopedEnv::set("GYROLUNE_DEBUG_RUN", "");

    const Status probed = probe_start(GYROLUNE_TEST_PROGRAM, std::chrono::seconds(20));
    EXPECT_TRUE(probed.ok()) << probed.error();
    EXPECT_EQ(TempDir::entries(home.root()), std::vector<std::string>{})
        << "no settings, no log, no cache";
}

TEST(StartProbe, ReleasesThatCannotStartAreRefusedWithTheReason) {
    const TempDir dir("probe");
    const std::string truncated = TempDir::read(GYROLUNE_TEST_PROGRAM).substr(0, 64 * 1024);
    const std::string answer(kProbeAnswer);
    struct Case {
        const char* name;
        std::string program;
        std::function<bool(const std::string&)> reason;
        std::chrono::milliseconds limit = std::chrono::seconds(10);
    };
    const auto starts = [](std::string head) {
        return [head](const std::string& r) { return r.rfind(head, 0) == 0; };
    };
    const auto is = [](std::string text) {
        return [text](const std::string& r) { return r == text; };
    };
    const std::vector<Case> cases = {
        {"a missing library", GYROLUNE_NEEDS_MISSING_LIBRARY,
         starts("退出码 127（error while loading shared libraries: libgyrolune_missing.so.99: ")},
        {"the first 64 KiB of the program", executable(dir, "truncated", truncated),
         [](const std::string& r) {
             return r.rfind("被信号 SIG", 0) == 0 || r.rfind("无法运行（", 0) == 0 ||
                    r.rfind("退出码 ", 0) == 0;
         }},
        {"a hang", executable(dir, "hangs", "#!/bin/sh\nexec sleep 30\n"), is("1 秒内没有答复"),
         std::chrono::seconds(1)},
        {"a crash",
         executable(dir, "crashes", "#!/bin/sh\necho 'Segmentation fault' >&2\nkill -SEGV $$\n"),
         is("被信号 SIGSEGV 终止（Segmentation fault）")},
        {"a failure after the answer",
         executable(dir, "fails", "#!/bin/sh\necho '" + answer + "'\nexit 3\n"), is("退出码 3")},
        {"no answer", executable(dir, "silent", "#!/bin/sh\necho '\n  not ready  ' >&2\n"),
         is("没有报告启动成功（not ready）")},
        {"the answer inside another line",
         executable(dir, "mumbles", "#!/bin/sh\necho 'well, " + answer + "'\n"),
         is("没有报告启动成功")},
        {"no file", (dir / "missing").string(), is("无法运行（文件或文件夹不存在（ENOENT））")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Status probed = probe_start(c.program, c.limit);
        ASSERT_FALSE(probed.ok());
        EXPECT_TRUE(c.reason(probed.error())) << probed.error();
    }
}

TEST(StartProbe, TheProbeRunsWithItsArgumentAloneEveryBindingNowAndNoInput) {
    const TempDir dir("probe");
    const std::string script =
        "#!/bin/sh\n"
        "[ $# = 1 ] && [ \"$1\" = " +
        std::string(kProbeArgument) +
        " ] || exit 10\n"
        "[ \"$LD_BIND_NOW\" = 1 ] || exit 11\n"
        "read line && exit 12\n"
        "[ -e /proc/self/fd/3 ] && exit 13\n"
        "echo '" +
        std::string(kProbeAnswer) + "'\n";
    ScopedEnv env({"LD_BIND_NOW"});
    ScopedEnv::set("LD_BIND_NOW", "");
    const Status probed = probe_start(executable(dir, "checks", script), std::chrono::seconds(10));
    EXPECT_TRUE(probed.ok()) << probed.error();
}

TEST(StartProbe, TheProbeModeChecksThePageItCarries) {
    // A Brotli stream of "ok", and the same cut short.
    const std::string good("\x8f\x00\x80\x6f\x6b\x03", 6);
    const PageAsset assets[] = {{"/index.html", good}, {"/app.js", good.substr(0, 3)}};

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(answer_start_probe({assets, 1}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(kProbeAnswer) + "\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(answer_start_probe(assets), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr().rfind("GyroLune: 页面文件 /app.js 损坏：", 0), 0u);
}

}  // namespace
}  // namespace gyrolune::platform::linux_host
