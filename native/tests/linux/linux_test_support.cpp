#include "linux_test_support.h"

#include <glib.h>

#include <fstream>
#include <sstream>

#include "shell/page_assets.h"

namespace gyrolune::testing {

bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
    }
    return true;
}

void spin_for(std::chrono::milliseconds duration) {
    spin_until([] { return false; }, duration);
}

std::vector<platform::PageAsset> real_and_test_assets() {
    std::vector<platform::PageAsset> all;
    for (const auto& a : shell::embedded_page()) all.push_back(a);
    for (const auto& a : test_page()) all.push_back(a);
    return all;
}

platform::Manifest test_manifest(const std::vector<platform::PageAsset>& assets,
                                 const std::string& page) {
    platform::Manifest m = shell::build_manifest(std::span(assets.data(), assets.size()), {});
    for (auto& w : m.windows) w.page = page;
    return m;
}

std::string read_page_file(const std::string& name) {
    std::ifstream in(std::string(GYROLUNE_PAGE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace gyrolune::testing
