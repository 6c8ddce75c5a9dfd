// The start probe of a staged program: run it in its probe mode under a time limit and read what
// it answered. The probe mode itself is answer_start_probe (platform/updates.h).
#pragma once

#include <chrono>
#include <string>

#include "util/result.h"

namespace gyrolune::platform::linux_host {

// Runs `program` with kProbeArgument alone, standard input from /dev/null, no descriptor of ours
// but its output pipes, LD_BIND_NOW=1 (every symbol is bound now, not at its first call) and the
// signal mask and dispositions reset. Success when it exits 0 within `limit` having printed
// kProbeAnswer on a line of its own. Otherwise the reason, in the user's words: "无法运行（…）",
// "退出码 N", "被信号 SIGSEGV 终止", "N 秒内没有答复" or "没有报告启动成功", each followed by
// "（…）" with the first line it wrote to standard error (the program's own path before it
// dropped) when there is one. A probe still running at the limit is killed.
Status probe_start(const std::string& program, std::chrono::milliseconds limit);

}  // namespace gyrolune::platform::linux_host
