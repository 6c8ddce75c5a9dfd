// The app log file: where it lives, how entries are appended, the copy to standard error, rotation,
// and many threads logging at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <sstream>
#include <thread>

#include "log/log.h"
#include "support/log_env.h"

namespace gyrolune::gesture {
namespace {

using testing::ScopedEnv;
using testing::TempHome;

TEST(LogFile, PathFollowsHomeAndTheStateFolder) {
    ScopedEnv env({"HOME", "XDG_STATE_HOME"});
    struct Case {
        const char* what;
        std::optional<std::string> home, state;
        std::optional<std::string> path;
    };
    const std::vector<Case> cases = {
        {"default state folder", "/home/ada", std::nullopt,
         "/home/ada/.local/state/gyrolune/gyrolune-gesture.log"},
        {"state folder set", "/home/ada", "/var/st", "/var/st/gyrolune/gyrolune-gesture.log"},
        {"trailing slash", "/home/ada/", "/var/st/", "/var/st/gyrolune/gyrolune-gesture.log"},
        {"relative state folder is ignored", "/home/ada", "st",
         "/home/ada/.local/state/gyrolune/gyrolune-gesture.log"},
        {"empty state folder is ignored", "/home/ada", "",
         "/home/ada/.local/state/gyrolune/gyrolune-gesture.log"},
        {"no HOME, no log", std::nullopt, std::nullopt, std::nullopt},
        {"no HOME, no log even with a state folder", std::nullopt, "/var/st", std::nullopt},
        {"empty HOME", "", std::nullopt, std::nullopt},
        {"HOME is the root", "/", std::nullopt, "/.local/state/gyrolune/gyrolune-gesture.log"},
        {"state folder is the root", "/home/ada", "/", "/gyrolune/gyrolune-gesture.log"},
        {"relative HOME", "ada", std::nullopt, std::nullopt},
        {"HOME not valid UTF-8", "/home/\xff", std::nullopt, std::nullopt},
        {"HOME with Chinese", "/home/用户", std::nullopt,
         "/home/用户/.local/state/gyrolune/gyrolune-gesture.log"},
    };
    for (const Case& c : cases) {
        ScopedEnv::set("HOME", c.home);
        ScopedEnv::set("XDG_STATE_HOME", c.state);
        EXPECT_EQ(log_path(), c.path) << c.what;
    }
    EXPECT_EQ(rotated_log_path("/a/gyrolune-gesture.log"), "/a/gyrolune-gesture.log.1");
}

TEST(LogFile, EntriesAreAppendedWithOneLineFeedAndTheFolderIsCreated) {
    TempHome home;
    EXPECT_FALSE(std::filesystem::exists(home.log_file().parent_path()));
    log_line("gesture::start called");
    log_line("two\nlines");
    log_line("");
    log_line("浏览器");
    EXPECT_EQ(TempHome::read(home.log_file()), "gesture::start called\ntwo\nlines\n\n浏览器\n");

    struct stat st {};
    ASSERT_EQ(::stat(home.log_file().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a created state folder is private";
}

// A portal's 60 KB description of its key, or a file's text, makes one entry of at most the cap,
// cut before a character that would not fit whole.
TEST(LogFile, AnEntryIsCutAtTheCap) {
    constexpr std::size_t kLogEntryBytes = 2048;
    TempHome home;
    const std::string fits(kLogEntryBytes, 'k');
    const std::string wide = std::string(kLogEntryBytes - 1, 'k') + "键" + "盘";
    log_line(fits);
    log_line("portal: bound to " + std::string(60000, 'x'));
    log_line(wide);
    std::istringstream lines(TempHome::read(home.log_file()));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, fits);
    std::getline(lines, line);
    EXPECT_EQ(line, "portal: bound to " + std::string(kLogEntryBytes - 17, 'x') + "… (" +
                        std::to_string(60017 - kLogEntryBytes) + " bytes more)");
    std::getline(lines, line);
    EXPECT_EQ(line, std::string(kLogEntryBytes - 1, 'k') + "… (6 bytes more)");
    EXPECT_FALSE(std::getline(lines, line));
}

TEST(LogFile, WithoutHomeNothingIsWrittenButStandardErrorStillGetsTheCopy) {
    TempHome home;
    ScopedEnv::set("HOME", std::nullopt);
    ScopedEnv::set("XDG_STATE_HOME", home.root().string());
    ScopedEnv::set("GYROLUNE_DEBUG_RUN", std::string());  // present and empty counts
    ::testing::internal::CaptureStderr();
    log_line("surface shown: dial");
    log_line("tap\nthread");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "surface shown: dial\ntap\nthread\n");
    EXPECT_TRUE(std::filesystem::is_empty(home.root()));
}

TEST(LogFile, CopyToStandardErrorOnlyWhenTheVariableIsPresent) {
    TempHome home;
    ::testing::internal::CaptureStderr();
    log_line("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ScopedEnv::set("GYROLUNE_DEBUG_RUN", std::string("1"));
    ::testing::internal::CaptureStderr();
    log_line("loud");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "loud\n");
    EXPECT_EQ(TempHome::read(home.log_file()), "quiet\nloud\n");
}

TEST(LogFile, RotationMovesOnlyALogLargerThan512KiB) {
    struct Case {
        std::size_t size;
        bool rotated;
    };
    for (const Case& c : std::vector<Case>{
             {0, false}, {524287, false}, {524288, false}, {524289, true}, {900000, true}}) {
        TempHome home;
        const std::string old_log(c.size, 'a');
        TempHome::write(home.log_file(), old_log);
        TempHome::write(home.rotated_file(), "an earlier generation\n");

        rotate_log_if_large();
        if (c.rotated) {
            EXPECT_FALSE(std::filesystem::exists(home.log_file())) << c.size;
            EXPECT_EQ(TempHome::read(home.rotated_file()), old_log)
                << c.size << ": replaces the earlier one";
            log_line("first entry");
            EXPECT_EQ(TempHome::read(home.log_file()), "first entry\n")
                << "the next entry starts a new log";
        } else {
            EXPECT_EQ(std::filesystem::file_size(home.log_file()), c.size) << c.size;
            EXPECT_EQ(TempHome::read(home.rotated_file()), "an earlier generation\n") << c.size;
        }
    }
}

TEST(LogFile, RotationWithoutALogOrWithoutHomeDoesNothing) {
    TempHome home;
    rotate_log_if_large();
    EXPECT_TRUE(std::filesystem::is_empty(home.root()));
    log_line("created by the first entry");
    EXPECT_EQ(TempHome::read(home.log_file()), "created by the first entry\n");

    TempHome::write(home.log_file(), std::string(600000, 'b'));
    ScopedEnv::set("HOME", std::nullopt);
    rotate_log_if_large();
    EXPECT_EQ(std::filesystem::file_size(home.log_file()), 600000u);
}

TEST(LogFile, EightThreadsOfAThousandLinesNeverInterleave) {
    TempHome home;
    constexpr int kThreads = 8, kLines = 1000;
    // Long entries make a torn or interleaved write easy to see.
    const std::string filler(180, '.');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &filler] {
            for (int i = 0; i < kLines; ++i)
                log_line("t" + std::to_string(t) + " n" + std::to_string(i) + " " + filler);
        });
    }
    for (auto& th : threads) th.join();

    std::istringstream in(TempHome::read(home.log_file()));
    std::vector<int> next(kThreads, 0);
    std::set<std::string> seen;
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        ++count;
        int t = -1, n = -1;
        char rest[256] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "t%d n%d %255s", &t, &n, rest), 3) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(line, "t" + std::to_string(t) + " n" + std::to_string(n) + " " + filler);
        EXPECT_EQ(n, next[t]) << "each thread's entries keep their order";
        next[t] = n + 1;
        seen.insert(line);
    }
    EXPECT_EQ(count, kThreads * kLines);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}

}  // namespace
}  // namespace gyrolune::gesture
