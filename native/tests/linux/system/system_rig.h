// The rig of the system-service integration tests: a fixture folder with XDG data and config
// folders (a recording handler, mimeapps.list), fake tools first on PATH, helpers for child
// processes and waiting. Set up once by main() before GLib reads the environment.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"

namespace gyrolune::testing_rig {

struct Rig {
    std::string root;         // the fixture folder
    std::string bin;          // first on PATH: record, shortcuts, x-terminal-emulator
    std::string records;      // one file per handler run
    std::string data_home;    // XDG_DATA_HOME
    std::string data_dir;     // the only XDG_DATA_DIRS entry
    std::string config_home;  // XDG_CONFIG_HOME
    platform::System* system = nullptr;
};

Rig& rig();

// Creates the fixture and sets the environment; called by main() before anything else.
void set_up_rig();
void tear_down_rig();

void write_file(const std::string& path, const std::string& text, bool executable = false);

// Every handler run recorded so far, each as its argv without argv[0], oldest first.
std::vector<std::vector<std::string>> recorded_runs();
void clear_records();

// Polls `done` every 10 ms until it holds or `limit` passes (by default a minute: generous for a
// busy machine).
bool wait_for(const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::seconds(60));

// The standard output of a command (argv, no shell), or none when it could not run or failed.
std::optional<std::string> capture(const std::vector<std::string>& argv);

// A child process whose standard output is read line by line; stdin stays open until it ends.
class Child {
  public:
    explicit Child(const std::vector<std::string>& argv,
                   const std::vector<std::string>& env_extra = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // The next line, waiting at most `limit`.
    std::optional<std::string> next_line(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Reads lines until one equals `line`; the lines before it are dropped.
    bool wait_line(const std::string& line,
                   std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Every line that arrives within `quiet` of the previous one.
    std::vector<std::string> lines_until_quiet(
        std::chrono::milliseconds quiet = std::chrono::milliseconds(300));
    void stop();

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    std::string buffer_;
};

}  // namespace gyrolune::testing_rig
