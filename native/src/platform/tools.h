// Running a command-line tool: argv only (never a shell), standard input from /dev/null, both
// output streams captured, a time limit.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace gyrolune::platform {

struct ToolOutcome {
    enum class State { exited, signalled, not_started, timed_out };
    State state = State::not_started;
    int code = 0;             // exit status (exited) or signal number (signalled)
    std::string start_error;  // the system's reason when it could not be started
    std::string out;          // standard output as bytes (capped)
    std::string err;          // standard error as bytes (capped)
};

class ToolRunner {
  public:
    virtual ~ToolRunner() = default;
    // Runs argv[0] found on the search path. Blocks the calling thread until the tool ends or
    // `limit` has passed; a tool past its limit is killed with everything it started.
    virtual ToolOutcome run(const std::vector<std::string>& argv,
                            std::chrono::milliseconds limit) = 0;
};

}  // namespace gyrolune::platform
