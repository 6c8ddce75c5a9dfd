// Where the running program lives: the kernel's link /proc/self/exe.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/login_item.h"
#include "util/file_io.h"

namespace gyrolune::platform {
namespace {

class LinuxLoginItemHost final : public LoginItemHost {
  public:
    Result<std::string> program_path() override {
        std::vector<char> buf(4096);
        for (;;) {
            const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
            if (n < 0) return fail("找不到本程序的文件：" + util::os_error_text(errno));
            if (static_cast<std::size_t>(n) < buf.size()) {
                std::string path(buf.data(), static_cast<std::size_t>(n));
                // A program file replaced while it runs (an installed update) reads "<path>
                // (deleted)"; the new file at the same path is the one to start next time.
                static constexpr std::string_view kDeleted = " (deleted)";
                if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) {
                    std::string current = path.substr(0, path.size() - kDeleted.size());
                    if (::access(current.c_str(), X_OK) == 0) path = std::move(current);
                }
                return path;
            }
            if (buf.size() >= 65536) return fail("本程序的路径太长");
            buf.resize(buf.size() * 2);
        }
    }
};

}  // namespace

std::unique_ptr<LoginItemHost> build_login_item_host() {
    return std::make_unique<LinuxLoginItemHost>();
}

}  // namespace gyrolune::platform
