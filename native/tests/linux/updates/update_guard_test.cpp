// The guard of an update's first start, with real processes: the built program in its guard mode
// puts the previous program back and starts it when the new image ends unconfirmed, and stands
// down when the start was confirmed, even if that image crashes later; the watch itself kills an
// image that does not confirm in time; a guard that cannot watch is reported before the exec.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "../../support/log_env.h"
#include "platform/linux/update/update_guard.h"
#include "updates/rollback.h"

namespace gyrolune::platform::linux_host {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TempHome;

// An installation just swapped: "new image" in place; the kept previous program, a script that
// writes how it was started to `proof`, and the start marker in the staging folder.
struct Swapped {
    Swapped() {
        TempDir::write(program, "new image");
        TempDir::write(folder / "previous",
                       "#!/bin/sh\necho \"$0 $#\" > '" + proof.string() + "'\n");
        ::chmod((folder / "previous").c_str(), 0755);
        const Status marked =
            updates::write_start_marker(folder.string(), {program.string(), "0.1.0", "0.2.0"});
        EXPECT_TRUE(marked.ok()) << marked.error();
    }

    // Waits until `done` holds, at most a minute: the guard is the built program, which starts
    // slowly on a busy machine.
    static bool eventually(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Whether some process still has the staging folder on its command line.
    bool guard_running() const {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string cmdline = TempDir::read(entry.path() / "cmdline");
            if (cmdline.find(folder.string()) != std::string::npos) return true;
        }
        return false;
    }

    void expect_rolled_back(const std::string& reason) {
        ASSERT_TRUE(eventually([&] { return fs::exists(proof) && fs::file_size(proof) > 0; }))
            << "the previous program was started";
        EXPECT_EQ(TempDir::read(proof), program.string() + " 0\n") << "in place, no arguments";
        EXPECT_EQ(TempDir::read(program).rfind("#!/bin/sh", 0), 0u) << "it is back in place";
        EXPECT_FALSE(fs::exists(folder));
        const auto notice = updates::take_rollback_notice(program.string());
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(*notice, (updates::RollbackNotice{"0.2.0", reason}));
    }

    TempHome home;
    TempDir dir{"guard"};
    fs::path prefix = fs::canonical(dir.root());
    fs::path program = prefix / "gyrolune";
    fs::path folder = prefix / ".gyrolune-update-XyZ789";
    fs::path proof = prefix / "restored";
};

// A child that starts the built program as its guard, then does `then` and ends with code 1.
pid_t guarded_image(const Swapped& s, const std::function<void()>& then) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A minute for the guard's word that it watches: it is the whole program, slow to start
        // on a busy machine.
        const Status guarded =
            start_update_guard(GYROLUNE_TEST_PROGRAM, s.folder.string(), std::chrono::seconds(60));
        if (!guarded.ok()) ::_exit(2);
        then();
        ::_exit(1);
    }
    return pid;
}

int exit_code(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(UpdateGuard, AnImageThatEndsBeforeConfirmingIsRolledBackAndThePreviousProgramStarted) {
    Swapped s;
    EXPECT_EQ(exit_code(guarded_image(s, [] {})), 1) << "the guard watched before the image ended";
    s.expect_rolled_back("启动到一半就退出了");
    EXPECT_FALSE(fs::exists(s.home.log_file())) << "the guard logs only its own failures";
}

TEST(UpdateGuard, AConfirmedStartIsNeverRolledBackEvenWhenItCrashesLater) {
    Swapped s;
    const pid_t image = guarded_image(s, [&] { updates::confirm_start(s.program.string()); });
    EXPECT_EQ(exit_code(image), 1);
    EXPECT_TRUE(Swapped::eventually([&] { return !s.guard_running(); })) << "the guard ended";
    EXPECT_EQ(TempDir::read(s.program), "new image");
    EXPECT_FALSE(fs::exists(s.proof));
    EXPECT_FALSE(fs::exists(s.folder));
    EXPECT_FALSE(updates::take_rollback_notice(s.program.string()).has_value());
}

TEST(UpdateGuard, AnImageThatDoesNotConfirmInTimeIsKilledAndRolledBack) {
    Swapped s;
    const pid_t image = ::fork();
    if (image == 0) {
        ::execl("/bin/sleep", "sleep", "30", nullptr);
        ::_exit(127);
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t guard = ::fork();
    if (guard == 0) {
        ::close(ready[0]);
        ::_exit(watch_first_start(s.folder.string(), image, ready[1], std::chrono::seconds(1)));
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "it said it watches";
    ::close(ready[0]);
    EXPECT_EQ(exit_code(guard), 0) << "the guard became the previous program, which ended well";
    EXPECT_EQ(exit_code(image), 128 + SIGKILL);
    s.expect_rolled_back("1 秒内没有启动完");
}

TEST(UpdateGuard, AGuardThatCannotWatchIsReportedAndNothingIsTouched) {
    Swapped s;
    TempDir::write(s.prefix / "slow", "#!/bin/sh\nexec sleep 30\n");
    ::chmod((s.prefix / "slow").c_str(), 0755);
    struct Case {
        std::string program;
        std::string error;
    };
    for (const Case& c :
         {Case{"/bin/true", "看护进程没能开始看护"},
          Case{(s.prefix / "slow").string(), "看护进程没有答复"},
          Case{(s.prefix / "none").string(), "无法运行原来的程序：文件或文件夹不存在（ENOENT）"}}) {
        SCOPED_TRACE(c.program);
        const Status guarded =
            start_update_guard(c.program, s.folder.string(), std::chrono::milliseconds(500));
        ASSERT_FALSE(guarded.ok());
        EXPECT_EQ(guarded.error(), c.error);
    }
    EXPECT_TRUE(updates::start_unconfirmed(s.folder.string()));
    EXPECT_EQ(TempDir::read(s.program), "new image");
}

}  // namespace
}  // namespace gyrolune::platform::linux_host
