// How every child this program starts is made: through posix_spawn, with a cleared signal mask and
// with no descriptor of ours beyond the ones handed to it. The web engine and the libraries open
// files and pipes without close-on-exec; a child (a screen locker that stays running, a tool) would
// otherwise hold them for as long as it lives.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

namespace gyrolune::platform::linux_host {

class ChildSpawn {
  public:
    ChildSpawn();
    ~ChildSpawn();
    ChildSpawn(const ChildSpawn&) = delete;
    ChildSpawn& operator=(const ChildSpawn&) = delete;

    // Standard input from /dev/null.
    void input_from_null();
    // Our `fd` is the child's descriptor `as`: 0 to 2, or 3 and up, numbered without a gap, which
    // are then the only descriptors from 3 up that the child has.
    void place(int fd, int as);
    // These signals start at their default action in the child.
    void default_signals(const sigset_t& signals);
    // The child leads a process group of its own (a kill of the group reaches what it starts).
    void own_group();

    // Starts `argv` as `program` (looked up in PATH when `search_path`), with `envp` (null: this
    // process's environment). 0, or the error number of the failure.
    int start(pid_t* pid, const char* program, char* const argv[], char* const envp[] = nullptr,
              bool search_path = false);

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
    short flags_ = POSIX_SPAWN_SETSIGMASK;
    int first_closed_ = 3;
};

}  // namespace gyrolune::platform::linux_host
