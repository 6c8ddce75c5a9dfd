// Things that are not a settings file standing where it should be: a folder, a named pipe, a link
// to /dev/zero, a file of 1 GB. Start-up never hangs on them, never reads more than the file
// reader's limit and changes nothing; a save either refuses with the reason and leaves them as
// they are, or replaces what holds nothing of the user's, and never a device through a link. A file
// too large to read is moved aside whole, and the save goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/settings_store_env.h"
#include "util/file_io.h"

namespace gyrolune::settings_store {
namespace {

namespace fs = std::filesystem;
using testing::SettingsStoreTest;

// What stands at a path, enough to tell that nothing touched it.
std::string describe(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(p).string();
    if (S_ISFIFO(st.st_mode)) return "pipe";
    if (S_ISCHR(st.st_mode)) return "character device";
    if (S_ISDIR(st.st_mode)) {
        std::string out = "folder:";
        for (const std::string& name : testing::TempDir::entries(p)) out += " " + name;
        return out;
    }
    return "file of " + std::to_string(st.st_size) + " bytes";
}

// A sparse file of `size` bytes: it takes no room on disk, but a reader that trusts it would
// hold all of it in memory.
void make_sparse(const fs::path& p, off_t size) {
    fs::create_directories(p.parent_path());
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

struct Row {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string save_error;  // empty: the save replaces it with the settings file
};

std::vector<Row> rows() {
    return {
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); },
         "无法写入设置文件：这是一个文件夹（EISDIR）"},
        {"a named pipe nobody writes to",
         [](const fs::path& p) {
             fs::create_directories(p.parent_path());
             ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         },
         ""},
        {"a link to /dev/zero",
         [](const fs::path& p) {
             fs::create_directories(p.parent_path());
             fs::create_symlink("/dev/zero", p);
         },
         ""},
    };
}

TEST_F(SettingsStoreTest, WhatIsNotASettingsFileIsNeitherReadNorLost) {
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.what);
        fs::remove_all(folder());
        fs::remove(log_file());
        r.make(file());
        const std::string before = describe(file());

        // Start-up: the defaults, and nothing written, copied or logged.
        EXPECT_EQ(load_settings(shell.handle), settings::default_settings());
        EXPECT_EQ(safe_settings(load_settings(shell.handle), shell.handle.app_form),
                  settings::default_settings());
        EXPECT_EQ(describe(file()), before);
        EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.json"});

        // A save. The link's target is checked first: were it followed, the save would rename a
        // file over the machine's /dev/zero.
        ASSERT_EQ(util::resolve_link(file().string()), file().string())
            << "the save would replace /dev/zero";
        start_with(settings::default_settings(), false);
        Result<settings::Settings> saved = update(R"({"skin":"paper"})");
        EXPECT_EQ(describe("/dev/zero"), "character device");
        if (r.save_error.empty()) {
            ASSERT_TRUE(saved.ok()) << saved.error();
            EXPECT_EQ(describe(file()),
                      "file of " + std::to_string(settings::serialize_pretty(stored()).size()) +
                          " bytes");
            EXPECT_EQ(read(file()), settings::serialize_pretty(stored()));
            EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.json"});
        } else {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error(), r.save_error);
            EXPECT_EQ(describe(file()), before);
            EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.json"})
                << "a copy or a temporary file was left";
            EXPECT_EQ(stored(), settings::default_settings());
            EXPECT_TRUE(settings_events().empty());
        }
    }
    fs::remove_all(folder());
}

// Such a file blocked every save for good ("无法备份原设置文件：文件太大（EFBIG）"). Now it is
// renamed aside untouched, the new file is written and the log says why, once: the next save
// finds a file it can read.
TEST_F(SettingsStoreTest, AFileTooLargeToReadIsMovedAsideAndTheSaveGoesOn) {
    const off_t sizes[] = {off_t{1} << 30, static_cast<off_t>(util::kMaxFileBytes) + 1};
    for (const off_t size : sizes) {
        SCOPED_TRACE(size);
        fs::remove_all(folder());
        fs::remove(log_file());
        make_sparse(file(), size);
        EXPECT_EQ(load_settings(shell.handle), settings::default_settings());

        start_with(settings::default_settings(), false);
        Result<settings::Settings> saved = update(R"({"skin":"paper"})");
        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(read(file()), settings::serialize_pretty(stored()));
        EXPECT_EQ(folder_entries(),
                  (std::vector<std::string>{"settings.json", "settings.too-large-1.json"}));
        EXPECT_EQ(describe(folder() / "settings.too-large-1.json"),
                  "file of " + std::to_string(size) + " bytes");
        EXPECT_NE(read(log_file()).find("was too large to use"), std::string::npos);

        ASSERT_TRUE(update(R"({"skin":"liquid"})").ok());
        EXPECT_EQ(folder_entries().size(), 2u) << "nothing more moved aside";
    }
    fs::remove_all(folder());
}

}  // namespace
}  // namespace gyrolune::settings_store
