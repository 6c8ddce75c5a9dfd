// install_update on the fake transport with a real folder standing for the installation: every
// tampered or hostile archive is refused with the installed program untouched and no staging folder
// left; a good one is probed, swapped in under a start marker, guarded and started, and put back
// when its probe, its guard or its start fails; a renamed installation takes the release's one
// entry under its own name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "shell/update_commands.h"
#include "shortcut/parse_shortcut.h"
#include "support/update_fixtures.h"
#include "updates/install.h"
#include "updates/rollback.h"

namespace gyrolune::shell {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveEntry;
using testing::kTestDownload;
using testing::kTestEndpoint;
using testing::make_archive;
using testing::native_program;
using testing::SigningKey;
using testing::TempHome;
using testing::update_manifest;
using testing::UpdateShell;

const std::string kComment = "gyrolune 0.2.0 " + std::string(updates::platform_key());

struct InstallRig : UpdateShell {
    explicit InstallRig(std::string installed_name = "gyrolune") : name(std::move(installed_name)) {
        fs::create_directories(prefix());
        TempHome::write(program(), old_bytes);
        fs::permissions(program(), fs::perms(0755));
        image.set_path(program().string());
        shell.platform.fake_executor().set_mode(platform::FakeExecutor::Mode::threaded);
    }
    fs::path prefix() const { return home.root() / "opt/gyrolune/bin"; }
    fs::path program() const { return prefix() / name; }

    // Serves `archive` with the manifest of 0.2.0 and `signature` (by default a good one).
    void serve(const std::string& archive, std::optional<std::string> signature = std::nullopt) {
        transport.set_reply(
            kTestEndpoint, 200,
            update_manifest("0.2.0", signature.value_or(key.sign(archive, kComment))));
        transport.set_reply(kTestDownload, 200, archive);
    }

    Result<std::string> install() {
        auto pending = shell.host().invoke(platform::kSettingsWindow, "install_update", "{}");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pending->answered() && std::chrono::steady_clock::now() < until) {
            shell.host().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!pending->answered()) return fail("<no answer>");
        return pending->result();
    }

    std::vector<std::string> staging_folders() const {
        std::vector<std::string> out = testing::TempDir::entries(prefix());
        std::erase(out, name);
        return out;
    }

    // Expects the installed program as it was, nothing beside it, and no image started.
    void expect_untouched() const {
        EXPECT_EQ(TempHome::read(program()), old_bytes) << "the program is untouched";
        EXPECT_EQ(staging_folders(), std::vector<std::string>{}) << "nothing is left behind";
        EXPECT_TRUE(image.execs().empty());
    }

    std::string name;

    const std::string old_bytes = native_program("the installed program");
    const std::string new_bytes = native_program("the new program");
};

std::string good_archive(const std::string& bytes) {
    return make_archive({{"gyrolune", ArchiveEntry::file, bytes, 0600}});
}

TEST(UpdateInstall, RefusesEveryTamperedOrHostileArchiveAndLeavesTheProgramAsItWas) {
    const SigningKey other;
    const std::string program = native_program("new");
    const std::string good = good_archive(program);
    std::string changed = good;
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x20);

    struct Case {
        const char* name;
        std::string archive;
        std::function<std::string(const SigningKey&, const std::string&)> signature;
        std::string error;
    };
    const auto signed_by_us = [](const SigningKey& key, const std::string& archive) {
        return key.sign(archive, kComment);
    };
    const std::vector<Case> cases = {
        {"a changed byte", changed,
         [&](const SigningKey& key, const std::string&) { return key.sign(good, kComment); },
         "下载的文件与签名不符"},
        {"another key", good,
         [&](const SigningKey&, const std::string& a) { return other.sign(a, kComment); },
         "更新不是用配置的公钥签名的"},
        {"a corrupted signature", good,
         [&](const SigningKey& key, const std::string& a) {
             std::string s = key.sign(a, kComment);
             char& c = s[s.find('\n') + 50];  // inside the Ed25519 signature
             c = c == 'A' ? 'B' : 'A';
             return s;
         },
         "下载的文件与签名不符"},
        {"an edited trusted comment", good,
         [&](const SigningKey& key, const std::string& a) {
             std::string s = key.sign(a, kComment);
             return s.replace(s.find("0.2.0"), 5, "0.3.0");
         },
         "签名里的可信注释被改动过"},
        {"a version other than the manifest's", good,
         [&](const SigningKey& key, const std::string& a) {
             return key.sign(a, "gyrolune 0.1.5 " + std::string(updates::platform_key()));
         },
         "签名里的版本与更新清单的版本不一致"},
        {"\"../evil\"", make_archive({{"../evil", ArchiveEntry::file, program}}), signed_by_us,
         "更新包里有含 .. 的路径"},
        {"an absolute path", make_archive({{"/tmp/gyrolune", ArchiveEntry::file, program}}),
         signed_by_us, "更新包里有以 / 开头的绝对路径"},
        {"a symbolic link", make_archive({{"gyrolune", ArchiveEntry::symlink, "/etc/passwd"}}),
         signed_by_us, "更新包里有符号链接"},
        {"a hard link", make_archive({{"gyrolune", ArchiveEntry::hardlink, "/etc/passwd"}}),
         signed_by_us, "更新包里有硬链接"},
        {"a device", make_archive({{"gyrolune", ArchiveEntry::device}}), signed_by_us,
         "更新包里有设备或其他特殊文件"},
        {"two entries",
         make_archive({{"gyrolune", ArchiveEntry::file, program},
                       {"gyrolune", ArchiveEntry::file, native_program("second")}}),
         signed_by_us, "更新包里不止一个文件"},
        {"another name", make_archive({{"bin/gyrolune", ArchiveEntry::file, program}}),
         signed_by_us, "更新包里的文件不是 gyrolune"},
        {"a decompression bomb",
         make_archive({{"gyrolune", ArchiveEntry::file, program + std::string(3 << 20, '\0')}}),
         signed_by_us, "更新包解开后超过 1 MiB"},
        {"not an ELF program", good_archive("#!/bin/sh\nrm -rf \"$HOME\"\n"), signed_by_us,
         "更新包里的文件不是本机能运行的程序"},
        {"a tar without gzip", make_archive({{"gyrolune", ArchiveEntry::file, program}}, false),
         signed_by_us, "更新包不是 gzip 压缩的 tar 包"},
        {"an empty archive", make_archive({}), signed_by_us, "更新包是空的"},
        {"a cut archive", good.substr(0, good.size() / 2), signed_by_us,
         "更新包不是 gzip 压缩的 tar 包"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRig rig;
        rig.serve(c.archive, c.signature(rig.key, c.archive));
        auto reply = rig.install();
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), "更新没装上：" + c.error);
        rig.expect_untouched();
        EXPECT_FALSE(fs::exists(rig.home.root() / "opt/gyrolune/evil"));
        EXPECT_TRUE(rig.image.probes().empty()) << "nothing refused is ever run";
        EXPECT_EQ(rig.log(),
                  "installing update 0.2.0\nupdate install FAILED: 更新没装上：" + c.error + "\n");
    }
}

TEST(UpdateInstall, AGoodArchiveIsProbedSwappedInUnderAMarkerGuardedAndStartedWhateverTheName) {
    // The archive's one entry is the release name; the installed file may be called otherwise.
    for (const char* name : {"gyrolune", "gyrolune-0.1.0"}) {
        SCOPED_TRACE(name);
        InstallRig rig(name);
        struct stat before {};
        ASSERT_EQ(::stat(rig.program().c_str(), &before), 0);
        const ino_t old_inode = before.st_ino;
        rig.serve(good_archive(rig.new_bytes));
        auto reply = rig.install();
        ASSERT_TRUE(reply.ok()) << reply.error();
        EXPECT_EQ(reply.value(), "null") << "only the fake platform's restart comes back";

        const std::string program = fs::canonical(rig.program()).string();
        EXPECT_EQ(rig.image.execs(), std::vector<std::string>{program});
        EXPECT_EQ(TempHome::read(rig.program()), rig.new_bytes);
        struct stat st {};
        ASSERT_EQ(::stat(rig.program().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u) << "0755 whatever the archive said";
        for (const char* w : {"main", "settings", "tutorial"})
            EXPECT_FALSE(rig.shell.host().is_visible(w)) << w;

        // The previous program stays, under the same inode, with the marker of the unconfirmed
        // start, until the new one confirms its start.
        const auto left = rig.staging_folders();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].rfind(".gyrolune-update-", 0), 0u);
        const fs::path folder = rig.prefix() / left[0];
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        struct stat kept {};
        ASSERT_EQ(::stat((folder / "previous").c_str(), &kept), 0);
        EXPECT_EQ(kept.st_ino, old_inode);
        EXPECT_EQ(TempHome::read(folder / "unconfirmed"), program + "\n0.1.0\n0.2.0\n");
        EXPECT_EQ(rig.image.probes(), std::vector<std::string>{(folder / "gyrolune").string()})
            << "the staged program is probed under the release name, before the swap";
        EXPECT_EQ(rig.image.guards(),
                  std::vector<std::string>{(folder / "previous").string() + " " + folder.string()})
            << "the previous program guards the first start";

        updates::confirm_start(rig.program().string());
        EXPECT_EQ(rig.staging_folders(), std::vector<std::string>{});
        EXPECT_EQ(rig.log(), "installing update 0.2.0\n");
    }
}

TEST(UpdateInstall, AnArchiveWhoseEntryIsNamedAfterTheInstalledFileIsRefused) {
    InstallRig rig("gyrolune-0.1.0");
    rig.serve(make_archive({{"gyrolune-0.1.0", ArchiveEntry::file, rig.new_bytes}}));
    auto reply = rig.install();
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "更新没装上：更新包里的文件不是 gyrolune");
    rig.expect_untouched();
}

TEST(UpdateInstall, AStagedProgramThatCannotStartHereIsNeverSwappedIn) {
    InstallRig rig;
    const std::string why =
        "退出码 127（error while loading shared libraries: libsodium.so.99: cannot open shared "
        "object file: No such file or directory）";
    rig.image.set_probe_result(fail(why));
    rig.serve(good_archive(rig.new_bytes));
    auto reply = rig.install();
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "新版本在这台电脑上启动不了：" + why);
    rig.expect_untouched();
    EXPECT_EQ(rig.image.probes().size(), 1u);
    EXPECT_TRUE(rig.image.guards().empty());
    EXPECT_EQ(rig.log(), "installing update 0.2.0\nupdate probe FAILED: " + why +
                             "\nupdate install FAILED: 新版本在这台电脑上启动不了：" + why + "\n");
}

TEST(UpdateInstall, AFailedGuardOrExecPutsTheOldProgramBackAndKeepsRunning) {
    struct Case {
        const char* name;
        Status guard, exec;
        std::string error, logged;
        std::size_t execs;
    };
    const std::vector<Case> cases = {
        {"the exec fails", ok_status(), fail("Exec format error"),
         "更新没装上：新版本无法启动（Exec format error），原来的程序继续运行", "Exec format error",
         1},
        {"no guard starts", fail("看护进程没有答复"), ok_status(),
         "更新没装上：无法看护新版本的启动（看护进程没有答复），原来的程序继续运行",
         "看护进程没有答复", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRig rig;
        const auto summon = shortcut::parse_shortcut("CommandOrControl+Shift+D");
        ASSERT_TRUE(summon.ok());
        ASSERT_TRUE(rig.shell.platform.shortcut().register_shortcut(summon.value()).ok());
        rig.shell.state.shortcut_registration.set(true);
        ASSERT_TRUE(rig.shell.host().show("settings").ok());

        rig.image.set_guard_result(c.guard);
        rig.image.set_exec_result(c.exec);
        rig.serve(good_archive(rig.new_bytes));
        auto reply = rig.install();
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), c.error);
        EXPECT_EQ(TempHome::read(rig.program()), rig.old_bytes);
        EXPECT_EQ(rig.staging_folders(), std::vector<std::string>{})
            << "the marker goes with its folder: a guard already watching stands down";
        EXPECT_EQ(rig.image.execs().size(), c.execs);
        EXPECT_EQ(rig.log(),
                  "installing update 0.2.0\nupdate restart FAILED: " + c.logged +
                      "; the previous program is back in place\nupdate install FAILED: " + c.error +
                      "\n");
        EXPECT_TRUE(rig.shell.platform.shortcut().is_registered(summon.value()));
        EXPECT_TRUE(rig.shell.state.shortcut_registration.get());
        EXPECT_TRUE(rig.shell.host().is_visible("settings"))
            << "the window the user was in comes back";
    }
}

TEST(UpdateInstall, RefusesAnInstallWhileAnotherRunsAndWhereTheProgramCannotReplaceItself) {
    {
        InstallRig rig;
        rig.serve(good_archive(rig.new_bytes));
        rig.services.installing->store(true);
        auto reply = rig.install();
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), "更新没装上：另一个更新正在安装");
        EXPECT_TRUE(rig.transport.requests().empty());
    }
    struct Case {
        const char* name;
        std::function<std::string(InstallRig&)> program;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a build folder",
         [](InstallRig& rig) {
             TempHome::write(rig.prefix() / "CMakeCache.txt", "# cache\n");
             return rig.program().string();
         },
         "程序是从构建文件夹运行的，请重新构建，而不是更新它"},
        {"a package-managed prefix", [](InstallRig&) { return std::string("/usr/bin/env"); },
         "程序由系统的软件包管理，请用软件包管理器更新"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRig rig;
        rig.image.set_path(c.program(rig));
        rig.serve(good_archive(rig.new_bytes));
        auto reply = rig.install();
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), "更新没装上：" + c.error);
        EXPECT_EQ(rig.transport.requests().size(), 1u) << "nothing is downloaded";
        EXPECT_EQ(TempHome::read(rig.program()), rig.old_bytes);
    }
}

}  // namespace
}  // namespace gyrolune::shell
