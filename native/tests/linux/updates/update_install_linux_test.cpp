// Where the installed program may replace itself, checked as an unprivileged user: the tests run as
// root, who may write anywhere, so the unwritable case runs in a child that has dropped to nobody.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "https_rig.h"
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

}  // namespace
}  // namespace gyrolune::updates
