// A fresh folder of the test's own under the system's temporary folder, removed with everything in
// it when the test is done, and the few file helpers the rigs share (whole-file read and write, the
// sorted names in a folder).
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace gyrolune::testing {

class TempDir {
  public:
    // "/tmp/gyrolune-<purpose>-XXXXXX"; a folder that cannot be made stops the test program.
    explicit TempDir(std::string_view purpose = "test") {
        std::string tmpl = (std::filesystem::temp_directory_path() /
                            ("gyrolune-" + std::string(purpose) + "-XXXXXX"))
                               .string();
        if (::mkdtemp(tmpl.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        root_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return root_ / relative;
    }

    // The file's bytes; empty when it cannot be read.
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Writes the bytes over the file, creating its folder first.
    static void write(const std::filesystem::path& p, const std::string& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The names in `folder`, sorted; none for a folder that is missing or cannot be read.
    static std::vector<std::string> entries(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path root_;
};

}  // namespace gyrolune::testing
