// What the update service needs from the system: a transport that fetches one HTTPS address with a
// size cap, the start probe of a staged program, the guard of its first start and the restart of
// the running program in place.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/manifest.h"
#include "util/result.h"

namespace gyrolune::platform {

// The program's only arguments: `--probe-start` runs its start probe mode, which loads the program,
// checks what it carries, prints kProbeAnswer on a line of its own and exits 0, touching no
// display, settings or shortcut; `--guard-update FOLDER PID READY_FD` runs the guard of an update's
// first start (see ProgramImage::start_guard).
inline constexpr std::string_view kProbeArgument = "--probe-start";
inline constexpr std::string_view kProbeAnswer = "gyrolune: start probe passed";
inline constexpr std::string_view kGuardArgument = "--guard-update";
// How long a staged program's probe may take before it counts as failed.
inline constexpr std::chrono::seconds kProbeLimit{20};
// How long the guard waits for the new image to confirm its start.
inline constexpr std::chrono::seconds kGuardLimit{60};

struct HttpRequest {
    std::string url;
    std::string accept;         // the Accept header, e.g. "application/json"; empty: none
    std::size_t max_bytes = 0;  // a longer body is a failure, not a truncated success
};

struct HttpReply {
    long status = 0;  // the final status, after redirects
    std::string body;
};

// The transport's time limits: a connection must be made within `connect`; a transfer slower than
// `stall_bytes_per_second` for `stall` is given up; a whole reply of at most 1 MiB (the manifest)
// must arrive within `small_reply`, a larger one (a download) within `download`.
struct TransportLimits {
    std::chrono::seconds connect{15};
    long stall_bytes_per_second = 1024;
    std::chrono::seconds stall{30};
    std::chrono::seconds small_reply{30};
    std::chrono::seconds download{30 * 60};
};

// Fetches over HTTPS only (the address and every redirect), with the peer and its host name
// verified and time limits. Any HTTP status is an answer; the error is a transport failure (no
// connection, refused certificate, a body over the cap, time out), as a whole sentence in Chinese
// that says which of them it was: the user reads it as it is. Any thread.
class UpdateTransport {
  public:
    virtual ~UpdateTransport() = default;
    virtual Result<HttpReply> get(const HttpRequest& request) = 0;
};

// The running program and its replacement by a new image of itself.
class ProgramImage {
  public:
    virtual ~ProgramImage() = default;
    // The absolute path of the running program's file. Any thread.
    virtual Result<std::string> program_path() = 0;
    // Any thread. Runs `program` with kProbeArgument alone, LD_BIND_NOW set and no standard input,
    // for at most kProbeLimit. Success when it exits 0 having printed kProbeAnswer; otherwise the
    // reason in words for the user: the exit status, the signal, the time limit, with the first
    // line of what it wrote to standard error (the loader's message) after it.
    virtual Status probe(const std::string& program) = 0;
    // Main thread, just before exec_in_place. Starts `guard_program` (the previous program, kept in
    // the staging `folder`) in its guard mode for this process, detached from it, and waits until
    // it watches: it puts the previous program back and starts it when this process ends, or is
    // still running after kGuardLimit, with the folder's start marker in place. The error says why
    // the guard could not be started; then nothing watches.
    virtual Status start_guard(const std::string& guard_program, const std::string& folder) = 0;
    // Main thread. Lets go of what a new image of this program must find free (the single-instance
    // name, synchronously), marks every descriptor close-on-exec, resets the signal mask and
    // executes `program` with this process's arguments. Returns only when that failed: the names
    // are taken back and the error says why.
    virtual Status exec_in_place(const std::string& program) = 0;
};

// The real transport (Linux: libcurl) trusting the system's certificate authorities, and
// `test_authority` (a PEM file) in their place when it is given: only test programs give one.
std::unique_ptr<UpdateTransport> build_update_transport(const std::string& test_authority = {},
                                                        TransportLimits limits = {});

// The running program (Linux: /proc/self, the session bus name of the single instance).
std::unique_ptr<ProgramImage> build_program_image();

// The body of the start probe mode (main runs it for kProbeArgument, after checking the application
// context): checks that the program file is as long as its ELF headers say and that every file of
// `page` decodes, then prints kProbeAnswer. Answers the exit code: 0, or 1 after writing the reason
// to standard error.
int answer_start_probe(std::span<const PageAsset> page);

// The body of the guard mode (main runs it for kGuardArgument with its three values). Answers the
// exit code when it ends without putting the previous program back; when it puts it back it becomes
// that program (exec) and does not return.
int run_update_guard(const std::string& folder, long pid, int ready_fd);

}  // namespace gyrolune::platform
