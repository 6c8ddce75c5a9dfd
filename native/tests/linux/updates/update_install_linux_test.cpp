// install_update on Linux. Where the installed program may replace itself, checked as an
// unprivileged user (the tests run as root, who may write anywhere, so the unwritable case runs in
// a child that has dropped to nobody); and whole installs with the real transport against the local
// HTTPS server and the real start probe: a release that needs a missing library and a truncated
// one never replace the program, one that passes the probe is swapped in, and a full disk or a
// folder out of inodes (a small tmpfs) leave the program as it was and nothing beside it.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "../../support/update_fixtures.h"
#include "https_rig.h"
#include "platform/linux/update/start_probe.h"
#include "shell/update_commands.h"
#include "updates/install.h"

namespace gyrolune::updates {
namespace {

// The outcome of check_install_target(program) in a child running as `uid`.
std::string check_as(uid_t uid, const std::string& program) {
    int out[2];
    if (::pipe(out) != 0) return "<pipe>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        std::string answer = "<could not drop privileges>";
        if (::setgid(uid) == 0 && ::setuid(uid) == 0) {
            const Status s = check_install_target(program);
            answer = s.ok() ? "ok" : s.error();
        }
        (void)!::write(out[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    return answer;
}

TEST(UpdateInstallTarget, AFolderTheUserCannotWriteIsRefusedWithItsName) {
    const testing::TempDir prefix("prefix");
    const std::filesystem::path& root = prefix.root();
    const std::filesystem::path bin = root / "bin";
    std::filesystem::create_directories(bin);
    ::chmod(root.c_str(), 0755);
    ::chmod(bin.c_str(), 0755);
    const std::string program = (bin / "gyrolune").string();
    testing::write_file(program, "program");
    ::chmod(program.c_str(), 0755);

    const uid_t nobody = 65534;
    ASSERT_EQ(::getuid(), 0u) << "the test needs root to drop to another user";
    EXPECT_EQ(check_as(nobody, program), "程序所在的文件夹不可写：" + bin.string());

    // The same folder handed to that user can be written.
    ASSERT_EQ(::chown(bin.c_str(), nobody, nobody), 0);
    EXPECT_EQ(check_as(nobody, program), "ok");
}

namespace fs = std::filesystem;
using testing::ArchiveEntry;
using testing::TempDir;
using testing::TempHome;

// The fake program image with the real start probe: the exec is only recorded.
class ProbingImage : public platform::FakeProgramImage {
  public:
    Status probe(const std::string& program) override {
        (void)FakeProgramImage::probe(program);
        return platform::linux_host::probe_start(program, std::chrono::seconds(20));
    }
};

// A tmpfs of its own with `options` ("size=…", "nr_inodes=…") when this process may mount one.
class SmallTmpfs {
  public:
    explicit SmallTmpfs(const std::string& options)
        : mounted_(::mount("tmpfs", dir_.root().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.c_str()) == 0) {}
    ~SmallTmpfs() {
        if (mounted_) ::umount2(dir_.root().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const fs::path& root() const { return dir_.root(); }

  private:
    TempDir dir_{"tmpfs"};
    bool mounted_;
};

class LinuxInstall : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { pki = new testing::Pki(); }
    static void TearDownTestSuite() {
        delete pki;
        pki = nullptr;
    }

    // The installed program in `prefix`; the build offers 0.2.0 from the local server.
    void install_in(const fs::path& prefix) {
        program = prefix / "gyrolune";
        TempDir::write(program, old_bytes);
        ::chmod(program.c_str(), 0755);
        image.set_path(program.string());
        shell.manifest.updater.endpoints = {server.url("/gyrolune.json")};
        shell.manifest.updater.pubkey = key.public_file();
        services.transport = transport.get();
        services.image = &image;
        shell::register_update_commands(shell.table, services);
        shell.platform.fake_executor().set_mode(platform::FakeExecutor::Mode::threaded);
    }

    // Serves a release holding `bytes` as the program.
    void offer(const std::string& bytes) {
        const std::string archive =
            testing::make_archive({{"gyrolune", ArchiveEntry::file, bytes}});
        const std::string signature =
            key.sign(archive, "gyrolune 0.2.0 " + std::string(updates::platform_key()));
        server.route("/gyrolune-0.2.0.tar.gz", 200, archive);
        server.route("/gyrolune.json", 200,
                     "{\"version\":\"0.2.0\",\"url\":\"" + server.url("/gyrolune-0.2.0.tar.gz") +
                         "\",\"signature\":\"" + testing::base64(signature) + "\"}");
    }

    Result<std::string> install() {
        auto pending = shell.host().invoke(platform::kSettingsWindow, "install_update", "{}");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!pending->answered() && std::chrono::steady_clock::now() < until) {
            shell.host().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!pending->answered()) return fail("<no answer>");
        return pending->result();
    }

    std::vector<std::string> beside() const { return TempDir::entries(program.parent_path()); }

    // Expects the refusal `error` (from its start), the program as it was and nothing beside it.
    void expect_refused(const Result<std::string>& reply, const std::string& error,
                        std::vector<std::string> others = {}) {
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error().substr(0, error.size()), error) << reply.error();
        EXPECT_EQ(TempDir::read(program), old_bytes);
        others.push_back("gyrolune");
        std::sort(others.begin(), others.end());
        EXPECT_EQ(beside(), others);
        EXPECT_TRUE(image.execs().empty());
        EXPECT_TRUE(image.guards().empty());
    }

    static testing::Pki* pki;
    TempHome home;
    TempDir installation{"installation"};
    testing::SigningKey key;
    testing::TestServer server{pki->root(), pki->cert(), pki->key()};
    std::unique_ptr<platform::UpdateTransport> transport =
        platform::build_update_transport(pki->authority());
    ProbingImage image;
    shell::UpdateServices services;
    testing::ShellApp shell{app::CommandTable()};
    fs::path program;
    const std::string old_bytes = testing::native_program("the installed program");
};
testing::Pki* LinuxInstall::pki = nullptr;

TEST_F(LinuxInstall, ReleasesThatCannotStartHereNeverReplaceTheProgram) {
    install_in(installation.root());
    struct Case {
        const char* name;
        std::string release;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a missing library", TempDir::read(GYROLUNE_NEEDS_MISSING_LIBRARY),
         "新版本在这台电脑上启动不了：退出码 127（error while loading shared libraries: "
         "libgyrolune_missing.so.99: "},
        {"the first 64 KiB of the program",
         TempDir::read(GYROLUNE_TEST_PROGRAM).substr(0, 64 * 1024), "新版本在这台电脑上启动不了："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.release.size(), 1000u);
        TempDir::write(home.log_file(), "");
        offer(c.release);
        const auto reply = install();
        expect_refused(reply, c.error);
        EXPECT_EQ(TempHome::read(home.log_file()),
                  "installing update 0.2.0\nupdate probe FAILED: " +
                      reply.error().substr(std::string("新版本在这台电脑上启动不了：").size()) +
                      "\nupdate install FAILED: " + reply.error() + "\n");
    }
    EXPECT_EQ(image.probes().size(), 2u);
}

TEST_F(LinuxInstall, AReleaseThatPassesTheProbeIsSwappedInUnderAMarker) {
    install_in(installation.root());
    const std::string release = TempDir::read(GYROLUNE_FAILS_AFTER_PROBE);
    offer(release);
    const auto reply = install();
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(TempDir::read(program), release);
    EXPECT_EQ(image.execs(), std::vector<std::string>{fs::canonical(program).string()});
    const auto left = beside();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(TempDir::entries(program.parent_path() / left[0]),
              (std::vector<std::string>{"previous", "unconfirmed"}));
}

TEST_F(LinuxInstall, AFullDiskLeavesTheProgramAsItWas) {
    SmallTmpfs disk("size=1m");
    install_in(disk.mounted() ? disk.root() : installation.root());
    std::string release = testing::native_program();
    release.resize(3 * 1024 * 1024);
    ::randombytes_buf(release.data() + 64, release.size() - 64);  // does not compress
    offer(release);
    if (disk.mounted()) {
        expect_refused(install(), "更新没装上：无法写入新程序：No space left on device");
        return;
    }
    // No tmpfs to fill here: a file size limit on this process fails the write in the same place,
    // with EFBIG (set after the server's files are written).
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto reply = install();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    expect_refused(reply, "更新没装上：无法写入新程序：File too large");
}

TEST_F(LinuxInstall, AFolderOutOfInodesLeavesTheProgramAsItWas) {
    SmallTmpfs disk("size=4m,nr_inodes=16");
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    install_in(disk.root());
    std::vector<std::string> fillers;
    for (int i = 0;; ++i) {
        const std::string name = "filler-" + std::to_string(i);
        const int fd = ::open((disk.root() / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) break;
        ::close(fd);
        fillers.push_back(name);
    }
    ASSERT_FALSE(fillers.empty());
    offer(testing::native_program("the new program"));
    expect_refused(install(), "更新没装上：无法在程序旁建立临时文件夹：No space left on device",
                   fillers);
}

}  // namespace
}  // namespace gyrolune::updates
