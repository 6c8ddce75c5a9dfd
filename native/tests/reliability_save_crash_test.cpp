// The settings file when the process dies in the middle of a save: a child process runs
// update_settings in a loop and is killed (SIGKILL) at random points; after every kill the file
// must read back as the settings before or after the write that was running. A refused file that
// was kept aside must likewise survive every kill whole and never be overwritten.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "settings/validate.h"
#include "support/settings_store_env.h"

namespace gyrolune::settings_store {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The value after write number `i`: consecutive values always differ in every one of these
// fields, and a value only comes back after thousands of writes.
settings::Settings value_at(long i) {
    settings::Settings s = settings::default_settings();
    s.deadZone = static_cast<std::uint16_t>(settings::kDeadZoneMin + i % 57);
    s.dragThreshold = static_cast<std::uint16_t>(settings::kDragThresholdMin + i % 35);
    s.skin = std::string(settings::kSkinIds[static_cast<std::size_t>(i % 5)]);
    return s;
}

std::string patch_at(long i) {
    const settings::Settings s = value_at(i);
    return "{\"deadZone\":" + std::to_string(s.deadZone) +
           ",\"dragThreshold\":" + std::to_string(s.dragThreshold) + ",\"skin\":\"" + s.skin +
           "\"}";
}

// The index of the write whose value `s` is, looked for near `hint`.
std::optional<long> index_of(const settings::Settings& s, long hint) {
    for (long i = std::max(0L, hint - 2); i <= hint + 2; ++i)
        if (value_at(i) == s) return i;
    return std::nullopt;
}

// A child that runs `work` until it is killed; `work` gets the write end of a pipe to report on.
struct Child {
    pid_t pid = -1;
    int reports = -1;  // read end

    template <class Work>
    static Child start(Work work) {
        int fds[2];
        if (::pipe(fds) != 0) return {};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            work(fds[1]);
            ::_exit(3);  // work only returns when a step failed
        }
        ::close(fds[1]);
        return {pid, fds[0]};
    }

    // Blocks until the child has reported once; false when it ended first.
    bool wait_for_report(std::vector<long>& got) {
        long v = 0;
        if (::read(reports, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) return false;
        got.push_back(v);
        return true;
    }

    // SIGKILL; answers whether the kill is what ended it, and collects the reports still in the
    // pipe.
    bool kill_and_collect(std::vector<long>& got) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        long v = 0;
        while (::read(reports, &v, sizeof v) == static_cast<ssize_t>(sizeof v)) got.push_back(v);
        ::close(reports);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
};

class SaveCrash : public testing::SettingsStoreTest {
  protected:
    // A random pause that lands anywhere in the next few writes of the child.
    std::chrono::microseconds pause(std::chrono::microseconds write_time) {
        std::uniform_int_distribution<long> d(0, 3 * write_time.count());
        return std::chrono::microseconds(d(random_));
    }

    // How long one update_settings takes here, flushes to disk included.
    std::chrono::microseconds measure_write() {
        const auto start = Clock::now();
        for (long i = 0; i < 10; ++i) EXPECT_TRUE(update(patch_at(i)).ok());
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start) / 10 +
               std::chrono::microseconds(1);
    }

    std::mt19937 random_{std::random_device{}()};
};

// Folders written side by side, each by a child of its own: their flushes to disk overlap, so the
// thousand writes take a fraction of the time one writer would need.
constexpr int kLanes = 4;

TEST_F(SaveCrash, AKillDuringAnyOfAThousandWritesLeavesTheOldOrTheNewSettings) {
    const auto write_time = measure_write();
    struct Lane {
        std::string config;  // XDG_CONFIG_HOME of its child
        fs::path file;
        long held = 0;  // the write whose value the file holds
    };
    std::vector<Lane> lanes;
    for (int k = 0; k < kLanes; ++k) {
        const fs::path config = config_home() / ("lane-" + std::to_string(k));
        lanes.push_back({config.string(), config / shell.manifest.bundle_id / "settings.json"});
        testing::ScopedEnv::set("XDG_CONFIG_HOME", lanes.back().config);
        ASSERT_TRUE(persist_settings(shell.handle, value_at(0)).ok());
    }
    testing::ScopedEnv::set("XDG_CONFIG_HOME", config_home().string());

    long completed = 0;  // writes the children reported done
    int kills = 0, unreported = 0;
    while (completed < 1000) {
        std::vector<Child> children;
        for (const Lane& lane : lanes) {
            const long first = lane.held + 1;
            children.push_back(Child::start([&](int out) {
                ::setenv("XDG_CONFIG_HOME", lane.config.c_str(), 1);
                shell.state.settings.set(load_settings(shell.handle));
                for (long i = first;; ++i) {
                    if (!update(patch_at(i)).ok()) return;
                    if (::write(out, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) return;
                }
            }));
            ASSERT_GT(children.back().pid, 0) << "fork failed";
        }
        // At least one whole write per child, then a kill somewhere in the ones after it.
        std::vector<std::vector<long>> reported(lanes.size());
        for (std::size_t k = 0; k < lanes.size(); ++k)
            ASSERT_TRUE(children[k].wait_for_report(reported[k]))
                << "a child stopped before its first write";
        // Each child is killed at its own random moment from now on, the earliest first.
        std::vector<std::pair<Clock::time_point, std::size_t>> kill_at;
        for (std::size_t k = 0; k < lanes.size(); ++k)
            kill_at.emplace_back(Clock::now() + pause(write_time), k);
        std::sort(kill_at.begin(), kill_at.end());
        for (const auto& [when, k] : kill_at) {
            std::this_thread::sleep_until(when);
            ASSERT_TRUE(children[k].kill_and_collect(reported[k]))
                << "a child ended on its own: a write failed";
            ++kills;
            completed += static_cast<long>(reported[k].size());
            const long last = reported[k].back();

            const std::string bytes = read(lanes[k].file);
            Result<settings::Settings> now = settings::deserialize(bytes);
            ASSERT_TRUE(now.ok()) << "after kill " << kills
                                  << " the file does not read: " << now.error() << "\n"
                                  << bytes;
            const std::optional<long> index = index_of(*now, last);
            ASSERT_TRUE(index == last || index == last + 1)
                << "after kill " << kills << " the file holds neither the settings of write "
                << last << " nor those of the next one";
            if (index == last + 1)
                ++unreported;  // the kill came after the rename, before the report
            lanes[k].held = *index;
        }
    }
    // A kill between creating the temporary file and renaming it leaves that file behind; it is
    // never mistaken for the settings file.
    int left = 0;
    for (const Lane& lane : lanes)
        for (const std::string& name : testing::TempDir::entries(lane.file.parent_path()))
            left += name.starts_with(".settings.json.tmp-");
    std::printf(
        "%ld writes, %d kills (%d after a rename, before its report), %d temporary files left, one "
        "write alone %lld us\n",
        completed, kills, unreported, left, static_cast<long long>(write_time.count()));
}

TEST_F(SaveCrash, AKeptCopyOfARefusedFileIsNeverOverwrittenAndNeverLost) {
    const auto write_time = measure_write();
    std::map<std::string, std::string> kept;  // copy name → the bytes it held when first seen
    for (int round = 0; round < 60; ++round) {
        // A file the reader refuses, different every round.
        const std::string refused = "refused settings, round " + std::to_string(round) + "\n" +
                                    std::string(static_cast<std::size_t>(round) * 97, 'x');
        write(file(), refused);

        Child child = Child::start([&](int out) {
            for (long i = 0;; ++i) {
                if (!persist_settings(shell.handle, value_at(i)).ok()) return;
                if (::write(out, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) return;
            }
        });
        ASSERT_GT(child.pid, 0) << "fork failed";
        std::this_thread::sleep_for(pause(write_time));
        std::vector<long> reported;
        ASSERT_TRUE(child.kill_and_collect(reported))
            << "the child ended on its own: a write failed";

        // Either the refused file is still in place, or it was replaced and a whole copy of it
        // exists. A copy never changes once it is there, not even one a kill cut short.
        const std::string now = read(file());
        bool copied = false;
        for (const std::string& name : folder_entries()) {
            if (name.find(".invalid-") == std::string::npos) continue;
            const std::string bytes = read(folder() / name);
            copied = copied || bytes == refused;
            const auto [earlier, first_seen] = kept.emplace(name, bytes);
            if (!first_seen) {
                EXPECT_EQ(bytes, earlier->second) << name << " was overwritten in round " << round;
            }
        }
        if (now != refused) {
            ASSERT_TRUE(settings::deserialize(now).ok())
                << "round " << round << ": the file does not read";
            EXPECT_TRUE(copied) << "round " << round
                                << ": the refused file was replaced without a whole copy";
        }
    }
}

}  // namespace
}  // namespace gyrolune::settings_store
