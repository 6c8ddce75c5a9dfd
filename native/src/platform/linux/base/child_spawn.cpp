#include "platform/linux/base/child_spawn.h"

#include <fcntl.h>

#include <algorithm>

extern char** environ;

namespace gyrolune::platform::linux_host {

ChildSpawn::ChildSpawn() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr_, &none);
}

ChildSpawn::~ChildSpawn() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
}

void ChildSpawn::input_from_null() {
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
}

void ChildSpawn::place(int fd, int as) {
    posix_spawn_file_actions_adddup2(&actions_, fd, as);
    first_closed_ = std::max(first_closed_, as + 1);
}

void ChildSpawn::default_signals(const sigset_t& signals) {
    posix_spawnattr_setsigdefault(&attr_, &signals);
    flags_ |= POSIX_SPAWN_SETSIGDEF;
}

void ChildSpawn::own_group() {
    posix_spawnattr_setpgroup(&attr_, 0);
    flags_ |= POSIX_SPAWN_SETPGROUP;
}

int ChildSpawn::start(pid_t* pid, const char* program, char* const argv[], char* const envp[],
                      bool search_path) {
    // Last, after the descriptors were placed: everything else from there up goes.
    posix_spawn_file_actions_addclosefrom_np(&actions_, first_closed_);
    posix_spawnattr_setflags(&attr_, flags_);
    char* const* env = envp ? envp : environ;
    return search_path ? ::posix_spawnp(pid, program, &actions_, &attr_, argv, env)
                       : ::posix_spawn(pid, program, &actions_, &attr_, argv, env);
}

}  // namespace gyrolune::platform::linux_host
