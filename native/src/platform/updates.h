// What the update service needs from the system: a transport that fetches one HTTPS address with a
// size cap, and the restart of the running program in place.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "util/result.h"

namespace gyrolune::platform {

struct HttpRequest {
    std::string url;
    std::string accept;         // the Accept header, e.g. "application/json"; empty: none
    std::size_t max_bytes = 0;  // a longer body is a failure, not a truncated success
};

struct HttpReply {
    long status = 0;  // the final status, after redirects
    std::string body;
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
    // Main thread. Lets go of what a new image of this program must find free (the single-instance
    // name, synchronously), marks every descriptor close-on-exec, resets the signal mask and
    // executes `program` with this process's arguments. Returns only when that failed: the names
    // are taken back and the error says why.
    virtual Status exec_in_place(const std::string& program) = 0;
};

// The real transport (Linux: libcurl) trusting the system's certificate authorities, and
// `test_authority` (a PEM file) in their place when it is given: only test programs give one.
std::unique_ptr<UpdateTransport> build_update_transport(const std::string& test_authority = {});

// The running program (Linux: /proc/self, the session bus name of the single instance).
std::unique_ptr<ProgramImage> build_program_image();

}  // namespace gyrolune::platform
