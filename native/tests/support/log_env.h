// A private home folder for tests of the app log: HOME and XDG_STATE_HOME point into a fresh
// temporary folder, GYROLUNE_DEBUG_RUN is unset; everything is put back afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "gyrolune-log-XXXXXX").string();
        root_ = ::mkdtemp(tmpl.data());
        ScopedEnv::set("HOME", root_.string());
        ScopedEnv::set("XDG_STATE_HOME", std::nullopt);
        ScopedEnv::set("GYROLUNE_DEBUG_RUN", std::nullopt);
    }
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path log_file() const {
        return root_ / ".local/state/gyrolune/gyrolune-gesture.log";
    }
    std::filesystem::path rotated_file() const {
        return root_ / ".local/state/gyrolune/gyrolune-gesture.log.1";
    }

    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const std::filesystem::path& p, const std::string& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

  private:
    ScopedEnv env_;
    std::filesystem::path root_;
};

}  // namespace gyrolune::testing
