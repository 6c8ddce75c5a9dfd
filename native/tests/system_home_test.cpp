#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/fake/fake_system.h"
#include "system/home.h"
#include "system/user_dirs.h"

namespace gyrolune::system {
namespace {

TEST(SystemHome, ExpandsALeadingTildeAgainstTheHome) {
    struct Case {
        const char* text;
        const char* home;
        const char* expanded;  // nullptr: the "no home" error
    };
    const Case cases[] = {
        {"~", "/home/u", "/home/u"},
        {"~/Desktop", "/home/u", "/home/u/Desktop"},
        {"~other", "/home/u", "/home/uother"},  // never another user's home
        {"", "/home/u", ""},
        {"Desktop", "/home/u", "Desktop"},
        {"/etc/~", "/home/u", "/etc/~"},
        {"Desktop", "", "Desktop"},
        {"", "", ""},
        {"~", "", nullptr},
        {"~/Desktop", "", nullptr},  // not "/Desktop"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" home \"" << c.home << '"');
        auto result = expand(c.text, c.home);
        if (c.expanded) {
            ASSERT_TRUE(result.ok()) << result.error();
            EXPECT_EQ(result.value(), c.expanded);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), "找不到个人文件夹");
        }
    }
}

TEST(SystemUserDirs, ReadsTheNamedFolderFromUserDirsDirs) {
    const std::string chinese =
        "# This file is written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
        "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\r\n"
        "  XDG_DOCUMENTS_DIR = \"/data/文档/\"\n"
        "XDG_MUSIC_DIR=\"$HOME\"\n"
        "XDG_VIDEOS_DIR=\"$HOME/a \\\"b\\\"\"\n"
        "XDG_PICTURES_DIR=\"$HOME/../other\"\n"
        "XDG_TEMPLATES_DIR=relative\n"
        "XDG_PUBLICSHARE_DIR=\"$HOME/one\"\nXDG_PUBLICSHARE_DIR=\"$HOME/two\"\n";
    struct Case {
        const char* key;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"DESKTOP", "~/桌面"},
        {"DOWNLOAD", "~/下载"},       // a CRLF line
        {"DOCUMENTS", "/data/文档"},  // absolute, spaces round '=', trailing slash dropped
        {"MUSIC", "~"},
        {"VIDEOS", "~/a \"b\""},      // escaped quotes
        {"PICTURES", std::nullopt},   // climbs out of the home
        {"TEMPLATES", std::nullopt},  // unquoted
        {"PUBLICSHARE", "~/two"},     // the last assignment wins
        {"NOSUCH", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(user_dir_from(chinese, c.key), c.folder);
    }
    EXPECT_EQ(user_dir_or("", "DESKTOP", "~/Desktop"), "~/Desktop");
    EXPECT_EQ(user_dir_or(chinese, "PICTURES", "~/Pictures"), "~/Pictures");
}

// Every named folder (the folder actions' and the screenshots' pictures folder) follows one rule:
// the user's user-dirs.dirs, and "~" as the home from the user database that the system reports.
TEST(SystemUserDirs, ANamedFolderIsFoundByOneRule) {
    platform::fake::FakeSystem system;
    system.home = "/home/passwd-home";
    system.user_dirs = "XDG_PICTURES_DIR=\"$HOME/图片\"\nXDG_DESKTOP_DIR=\"/srv/desk\"\n";
    struct Case {
        const char* key;
        const char* fallback;
        std::string folder;
    };
    const Case cases[] = {
        {"PICTURES", "~/Pictures", "/home/passwd-home/图片"},
        {"DESKTOP", "~/Desktop", "/srv/desk"},
        {"DOCUMENTS", "~/Documents", "/home/passwd-home/Documents"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(named_folder(system, c.key, c.fallback).value(), c.folder);
    system.home.clear();
    EXPECT_EQ(named_folder(system, "PICTURES", "~/Pictures").error(), "找不到个人文件夹");
    EXPECT_EQ(named_folder(system, "DESKTOP", "~/Desktop").value(), "/srv/desk");
}

}  // namespace
}  // namespace gyrolune::system
