// The guard of an updated program's first start: the previous program, run in its guard mode just
// before the new image takes the process over, watches that process through a pidfd and the
// staging folder's start marker (updates/rollback.h).
#pragma once

#include <chrono>
#include <string>

#include "util/result.h"

namespace gyrolune::platform::linux_host {

// Spawns `guard_program` in its guard mode (kGuardArgument, `folder`, this process's id, the
// descriptor 3 for its readiness) with no other descriptor of ours and an empty signal mask, reaps
// the first process (the guard goes on in a child of it, so it is nobody's child to reap) and waits
// up to `ready_limit` for the byte that says it watches. The error says why there is no guard.
Status start_update_guard(const std::string& guard_program, const std::string& folder,
                          std::chrono::milliseconds ready_limit = std::chrono::seconds(5));

// The guard's watch, once detached: takes a pidfd on `pid`, writes one byte to `ready_fd` and
// closes it, then waits until the start marker of `folder` is gone (answers 0) or the process has
// ended or `limit` has passed with the marker still there. Then it claims the marker (answers 0
// when a confirmation came first), kills a process still running, puts the previous program back
// with the reason "启动到一半就退出了" or "N 秒内没有启动完", and executes it, without arguments,
// in place of itself. Answers 1 after logging why when that fails, or when there is no pidfd.
int watch_first_start(const std::string& folder, long pid, int ready_fd,
                      std::chrono::milliseconds limit);

}  // namespace gyrolune::platform::linux_host
