// Another program saving the settings file at the moment GyroLune saves it: whoever lands first,
// nothing either of them wrote is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "settings/defaults.h"
#include "settings/write.h"
#include "support/settings_store_env.h"

namespace gyrolune::settings_store {
namespace {

namespace fs = std::filesystem;
using testing::SettingsStoreTest;

// An editor saving by rename again and again while the settings window saves in a loop. The store
// compared the file with what it knew, then wrote, flushed and renamed without looking again: an
// edit renamed in meanwhile ended neither in the file nor in a copy.
TEST_F(SettingsStoreTest, AnOutsideSaveLandingDuringASaveEndsInTheFileOrInACopy) {
    start_with(settings::default_settings(), false);
    ASSERT_TRUE(update(R"({"skin":"paper"})").ok());

    std::vector<std::string> edits;
    for (int i = 0; i < 200; ++i) {
        settings::Settings edit = settings::default_settings();
        edit.deadZone = 24 + i % 50;
        edit.dragThreshold = 6 + i / 50;
        edits.push_back(settings::serialize_pretty(edit));
    }
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (std::size_t i = 0; i < edits.size(); ++i) {
            const fs::path temp = folder() / (".edit-" + std::to_string(i));
            write(temp, edits[i]);
            fs::rename(temp, file());
            // The next edit once a save has replaced this one: the editor never overtakes itself.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (read(file()) == edits[i] && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
        done = true;
    });
    settings::Settings ours = settings::default_settings();
    while (!done) {
        ours.skin = ours.skin == "paper" ? "arena" : "paper";
        const Status saved = persist_settings(shell.handle, ours);
        if (!saved.ok()) {
            ADD_FAILURE() << saved.error();
            break;
        }
    }
    editor.join();

    std::vector<std::string> kept = {read(file())};
    for (const std::string& name : folder_entries()) {
        if (name.starts_with("settings.outside-edit-"))
            kept.push_back(read(folder() / name));
        else
            EXPECT_EQ(name, "settings.json") << "left behind";
    }
    int lost = 0;
    for (const std::string& edit : edits) lost += std::ranges::count(kept, edit) == 0 ? 1 : 0;
    EXPECT_EQ(lost, 0) << "of " << edits.size() << " edits";
}

}  // namespace
}  // namespace gyrolune::settings_store
