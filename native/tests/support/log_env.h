// A private home folder for tests of the app log: HOME and XDG_STATE_HOME point into a fresh
// temporary folder, GYROLUNE_DEBUG_RUN is unset; everything is put back afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace gyrolune::testing {

class ScopedEnv {
  public:
    explicit ScopedEnv(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& n : names_) {
            const char* v = ::getenv(n.c_str());
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~ScopedEnv() {
        for (std::size_t i = 0; i < names_.size(); ++i) set(names_[i], saved_[i]);
    }
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

  private:
    std::vector<std::string> names_;
    std::vector<std::optional<std::string>> saved_;
};

class TempHome {
  public:
    TempHome() : env_({"HOME", "XDG_STATE_HOME", "GYROLUNE_DEBUG_RUN"}) {
        ScopedEnv::set("HOME", root().string());
        ScopedEnv::set("XDG_STATE_HOME", std::nullopt);
        ScopedEnv::set("GYROLUNE_DEBUG_RUN", std::nullopt);
    }

    const std::filesystem::path& root() const { return dir_.root(); }
    std::filesystem::path log_file() const {
        return root() / ".local/state/gyrolune/gyrolune-gesture.log";
    }
    std::filesystem::path rotated_file() const {
        return root() / ".local/state/gyrolune/gyrolune-gesture.log.1";
    }

    static std::string read(const std::filesystem::path& p) { return TempDir::read(p); }
    static void write(const std::filesystem::path& p, const std::string& bytes) {
        TempDir::write(p, bytes);
    }

  private:
    TempDir dir_{"log"};
    ScopedEnv env_;
};

}  // namespace gyrolune::testing
