// The settings file: where it lives, what start-up makes of it, how it is written, and the copy
// kept of a file that would otherwise be lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/settings_store_env.h"

namespace gyrolune::settings_store {
namespace {

using testing::ScopedEnv;
using testing::SettingsStoreTest;

// What setup does with the file: load, repair, and write back only when the repair changed it.
settings::Settings start_up(app::AppHandle& app) {
    const settings::Settings loaded = load_settings(app);
    const settings::Settings repaired = safe_settings(loaded, app.app_form);
    if (!(repaired == loaded)) (void)persist_settings(app, repaired);
    return repaired;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST_F(SettingsStoreTest, PathComesFromTheEnvironmentAtEveryCall) {
    struct Row {
        const char* what;
        std::optional<std::string> xdg, home;
        std::string expected;  // empty: no path
    };
    const std::string tail = "/" + shell.manifest.bundle_id + "/settings.json";
    const std::vector<Row> rows = {
        {"XDG_CONFIG_HOME", "/srv/cfg", "/home/u", "/srv/cfg" + tail},
        {"trailing slashes", "/srv/cfg//", "/home/u", "/srv/cfg" + tail},
        {"the root folder", "/", "/home/u", "/" + shell.manifest.bundle_id + "/settings.json"},
        {"relative XDG_CONFIG_HOME is ignored", "cfg", "/home/u", "/home/u/.config" + tail},
        {"empty XDG_CONFIG_HOME is ignored", "", "/home/u/", "/home/u/.config" + tail},
        {"unset XDG_CONFIG_HOME", std::nullopt, "/home/u", "/home/u/.config" + tail},
        {"no HOME either", std::nullopt, std::nullopt, ""},
        {"relative HOME", "", "home/u", ""},
    };
    for (const Row& r : rows) {
        ScopedEnv::set("XDG_CONFIG_HOME", r.xdg);
        ScopedEnv::set("HOME", r.home);
        Result<std::string> p = settings_path(shell.handle);
        if (r.expected.empty()) {
            ASSERT_FALSE(p.ok()) << r.what << ": " << p.value();
            EXPECT_FALSE(p.error().empty());
            // Without a folder nothing is read or written.
            EXPECT_EQ(load_settings(shell.handle), settings::default_settings());
            EXPECT_EQ(persist_settings(shell.handle, settings::default_settings()).error(),
                      p.error());
        } else {
            ASSERT_TRUE(p.ok()) << r.what << ": " << p.error();
            EXPECT_EQ(*p, r.expected) << r.what;
        }
    }
}

TEST_F(SettingsStoreTest, UnusableFilesStartWithTheDefaultsAndAreKeptBesideBeforeTheFirstWrite) {
    settings::Settings dead_zone_100 = settings::default_settings();
    dead_zone_100.deadZone = 100;
    struct Row {
        const char* what;
        std::optional<std::string> content;  // none: no file
        std::string reason;                  // part of the log line; empty: nothing is kept
    };
    const std::vector<Row> rows = {
        {"no file", std::nullopt, ""},
        {"empty object", "{}", "missing field `shortcut`"},
        {"not JSON", "settings = on", "expected value"},
        {"not UTF-8", "{\"skin\":\"\xff\"}", "not UTF-8 text"},
        {"deadZone 100", settings::serialize_pretty(dead_zone_100), "死区必须在 24–80 px 之间"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all(folder());
        std::filesystem::remove(log_file());
        if (r.content) write(file(), *r.content);

        EXPECT_EQ(start_up(shell.handle), settings::default_settings());
        shell.state.settings.set(settings::default_settings());
        // The first save replaces the file; the second finds a good one and keeps no further copy.
        ASSERT_TRUE(update(R"({"skin":"paper"})").ok());
        ASSERT_TRUE(update(R"({"skin":"arena"})").ok());
        EXPECT_EQ(read(file()), settings::serialize_pretty(stored()));

        const std::string copy = "settings.invalid-1.json";
        if (r.reason.empty()) {
            EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.json"});
            EXPECT_FALSE(std::filesystem::exists(log_file()));
            continue;
        }
        EXPECT_EQ(folder_entries(), (std::vector<std::string>{copy, "settings.json"}));
        EXPECT_EQ(read(folder() / copy), *r.content) << "the copy is not the file byte for byte";
        const std::vector<std::string> log = lines_of(read(log_file()));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(r.reason), std::string::npos) << log[0];
        EXPECT_NE(log[0].find((folder() / copy).string()), std::string::npos) << log[0];
    }
}

TEST_F(SettingsStoreTest, AFileWhoseOnlyFaultIsTheSkinKeepsItsValues) {
    settings::Settings s = settings::default_settings();
    s.deadZone = 30;
    s.skin = "glass";
    write(file(), settings::serialize_pretty(s));

    settings::Settings expected = s;
    expected.skin = "liquid";
    EXPECT_EQ(start_up(shell.handle), expected);
    EXPECT_EQ(read(file()), settings::serialize_pretty(expected));
    // Rewritten once, with nothing kept aside: only the skin was repaired.
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.json"});
    const auto written = std::filesystem::last_write_time(file());
    EXPECT_EQ(start_up(shell.handle), expected);
    EXPECT_EQ(std::filesystem::last_write_time(file()), written);
}

TEST_F(SettingsStoreTest, CopiesNeverOverwriteEarlierOnes) {
    write(folder() / "settings.invalid-1.json", "earlier copy");
    write(folder() / "settings.invalid-3.json", "another one");
    for (const char* content : {"first bad", "second bad", "third bad"}) {
        write(file(), content);
        ASSERT_TRUE(persist_settings(shell.handle, settings::default_settings()).ok());
    }
    EXPECT_EQ(read(folder() / "settings.invalid-1.json"), "earlier copy");
    EXPECT_EQ(read(folder() / "settings.invalid-2.json"), "first bad");
    EXPECT_EQ(read(folder() / "settings.invalid-3.json"), "another one");
    EXPECT_EQ(read(folder() / "settings.invalid-4.json"), "second bad");
    EXPECT_EQ(read(folder() / "settings.invalid-5.json"), "third bad");
    EXPECT_EQ(lines_of(read(log_file())).size(), 3u);
}

TEST_F(SettingsStoreTest, WritesAreWholeAndByteForByte) {
    // Missing folders are created with their parents.
    ScopedEnv::set("XDG_CONFIG_HOME", (config_home() / "a" / "b").string());
    const std::filesystem::path deep =
        config_home() / "a" / "b" / shell.manifest.bundle_id / "settings.json";
    settings::Settings s = settings::default_settings();
    s.customGestures = {{"custom-z", " 之 ", {{{0.000001, 1e16}, {12, 3.5}}}}};
    s.gestureBindings["custom-z"] = "sys.lock";
    ASSERT_TRUE(persist_settings(shell.handle, s).ok());
    const std::string bytes = read(deep);
    EXPECT_EQ(bytes, settings::serialize_pretty(s));
    EXPECT_NE(bytes.back(), '\n');
    // What was written reads back as the same value and writes the same bytes again.
    EXPECT_EQ(load_settings(shell.handle), s);
    ASSERT_TRUE(persist_settings(shell.handle, load_settings(shell.handle)).ok());
    EXPECT_EQ(read(deep), bytes);
    // No temporary file is left beside it.
    EXPECT_EQ(testing::TempDir::entries(deep.parent_path()),
              std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, ReplacingKeepsPermissionsAndSymbolicLinks) {
    ASSERT_TRUE(persist_settings(shell.handle, settings::default_settings()).ok());
    ASSERT_EQ(::chmod(file().c_str(), 0600), 0);
    settings::Settings s = settings::default_settings();
    s.skin = "paper";
    ASSERT_TRUE(persist_settings(shell.handle, s).ok());
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A settings file kept elsewhere and linked in stays linked; the linked file gets the value.
    const std::filesystem::path real = config_home() / "dotfiles" / "gyrolune.json";
    write(real, settings::serialize_pretty(s));
    std::filesystem::remove(file());
    std::filesystem::create_symlink(real, file());
    s.skin = "arena";
    ASSERT_TRUE(persist_settings(shell.handle, s).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(read(real), settings::serialize_pretty(s));
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedAndNeverTakenAsSaved) {
    start_with(settings::default_settings(), true);

    // A regular file where the folder should be.
    block_folder();
    Status blocked = persist_settings(shell.handle, settings::default_settings());
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error(), "无法创建设置文件夹：路径中有一段不是文件夹（ENOTDIR）");
    Result<settings::Settings> r = update(R"({"skin":"paper"})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), blocked.error());
    EXPECT_EQ(stored(), settings::default_settings());
    EXPECT_TRUE(settings_events().empty());
    EXPECT_EQ(read(folder()), "in the way");

    // A folder where the file should be: the rename fails and no temporary file is left.
    std::filesystem::remove(folder());
    std::filesystem::create_directories(file() / "inside");
    Status onto_folder = persist_settings(shell.handle, settings::default_settings());
    ASSERT_FALSE(onto_folder.ok());
    EXPECT_EQ(onto_folder.error(), "无法写入设置文件：这是一个文件夹（EISDIR）");
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(std::filesystem::is_directory(file() / "inside"));
}

}  // namespace
}  // namespace gyrolune::settings_store
