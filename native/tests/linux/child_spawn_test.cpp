// Every child starts with no descriptor of ours from 3 up but those handed to it, numbered from 3.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/base/child_spawn.h"

namespace gyrolune::testing {
namespace {

using platform::linux_host::ChildSpawn;

// The exit code of `sh -c script` started through `spawn`.
int exit_code_of(ChildSpawn& spawn, const std::string& script) {
    std::string sh = "/bin/sh", flag = "-c", text = script;
    char* argv[] = {sh.data(), flag.data(), text.data(), nullptr};
    pid_t pid = -1;
    if (spawn.start(&pid, sh.c_str(), argv) != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string is_open(int fd) {
    return "[ -e /proc/self/fd/" + std::to_string(fd) + " ]";
}

TEST(ChildSpawn, OnlyThePlacedDescriptorsReachTheChild) {
    int handed[2];
    ASSERT_EQ(::pipe2(handed, O_CLOEXEC), 0);
    const int stray = ::open("/dev/null", O_RDONLY);  // as a library opens one: no close-on-exec
    ASSERT_GT(stray, 3);

    ChildSpawn plain;
    EXPECT_EQ(
        exit_code_of(plain, "! " + is_open(stray) + " && ! " + is_open(3) + " && " + is_open(2)),
        0);

    // As the update guard gets its pipe: as descriptor 3, beside which nothing else comes.
    ChildSpawn guard;
    guard.place(handed[1], 3);
    EXPECT_EQ(exit_code_of(guard, is_open(3) + " && ! " + is_open(stray) + " && ! " + is_open(4)),
              0);

    ChildSpawn quiet;
    quiet.input_from_null();
    EXPECT_EQ(exit_code_of(quiet, "read line; [ $? -ne 0 ] && [ -z \"$line\" ]"), 0);

    for (const int fd : {handed[0], handed[1], stray}) ::close(fd);
}

}  // namespace
}  // namespace gyrolune::testing
