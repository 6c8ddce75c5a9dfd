// Watching a file through GIO: each way another program changes a settings file is reported on
// the main context, and nothing is once the watch is gone.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "system_rig.h"

namespace gyrolune::testing_rig {
namespace {

// Runs the main context until `calls` grows past `before`, for at most two seconds.
bool reported(const int& calls, int before) {
    return wait_for(
        [&] {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            return calls > before;
        },
        std::chrono::seconds(2));
}

TEST(SystemFiles, EveryKindOfChangeIsReported) {
    const std::string folder = rig().root + "/watched";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/settings.json";
    int calls = 0;
    auto watch = rig().system->files().watch_file(path, [&] { ++calls; });

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"created", [&] { write_file(path, "{}"); }},
        {"written in place", [&] { write_file(path, "{\"a\":1}"); }},
        {"replaced by a rename, as editors save",
         [&] {
             write_file(folder + "/.settings.json.tmp", "{\"b\":2}");
             std::rename((folder + "/.settings.json.tmp").c_str(), path.c_str());
         }},
        {"removed", [&] { std::filesystem::remove(path); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const int before = calls;
        change();
        EXPECT_TRUE(reported(calls, before));
    }

    watch.reset();
    const int before = calls;
    write_file(path, "{}");
    EXPECT_FALSE(reported(calls, before)) << "reported after the watch ended";
}

}  // namespace
}  // namespace gyrolune::testing_rig
