// The settings file as other programs change it: an edit while the app runs is taken in as at
// start and shown in every window; a save never overwrites an edit it has not taken in, nor a
// newer version's members, without keeping them beside.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gesture/modifier.h"
#include "platform/fake/fake_system.h"
#include "settings/defaults.h"
#include "settings/write.h"
#include "support/settings_store_env.h"

namespace gyrolune::settings_store {
namespace {

using testing::SettingsStoreTest;
using testing::TempDir;

class SettingsWatch : public SettingsStoreTest {
  protected:
    // Setup's steps: the file read (and remembered), then watched.
    void start() {
        start_with(load_settings(shell.handle), false);
        watch = watch_settings_file(shell.handle, system);
    }
    // An edit by another program, and the watcher's report of it.
    void edit_outside(const std::string& bytes) {
        write(file(), bytes);
        system.files_fake.file_changed(file().string());
    }
    static std::string with(std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    }

    platform::fake::FakeSystem system;
    std::unique_ptr<platform::FileWatch> watch;
};

TEST_F(SettingsWatch, AnOutsideEditIsTakenInAndShownEverywhere) {
    write(file(), settings::serialize_pretty(settings::default_settings()));
    start();
    ASSERT_EQ(system.files_fake.watched(), std::vector<std::string>{file().string()});

    settings::Settings edited = settings::default_settings();
    edited.skin = "paper";
    edited.shortcut = "Control+Option+K";
    edited.gestureModifier = "control+shift";
    edit_outside(settings::serialize_pretty(edited));

    EXPECT_EQ(stored(), edited);
    ASSERT_FALSE(settings_events().empty());
    for (const auto& e : settings_events()) EXPECT_EQ(e.payload, settings::serialize(edited));
    EXPECT_EQ(gesture::MODIFIER.load(), gesture::kModifierControlShift);
    EXPECT_EQ(service().registered(),
              std::vector<platform::Accelerator>{testing::accelerator("Control+Option+K")});
    EXPECT_TRUE(flag());
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.json"});

    // The next change in the settings window starts from the edit, not from what was there.
    ASSERT_TRUE(update(R"({"launchHud":false})").ok());
    edited.launchHud = false;
    EXPECT_EQ(read(file()), settings::serialize_pretty(edited));
}

TEST_F(SettingsWatch, TheAppsOwnWritesAndUnchangedFilesAreNotReadAgain) {
    start();  // no file yet
    ASSERT_TRUE(update(R"({"skin":"paper"})").ok());
    host().clear_records();
    system.files_fake.file_changed(file().string());  // the report of that save
    edit_outside(read(file()));                       // the same bytes again
    EXPECT_TRUE(settings_events().empty());
    EXPECT_EQ(stored().skin, "paper");

    watch.reset();
    edit_outside(settings::serialize_pretty(settings::default_settings()));
    EXPECT_EQ(stored().skin, "paper") << "no longer watched";
}

// As at start: a skin outside the five is repaired, a shortcut that cannot be registered stays
// marked unregistered. An edit that cannot be used at all is not taken in: the running settings
// stay and the file is left for the user to mend (an editor saving half an edit must not throw the
// dials away); the next save keeps it beside before replacing it.
TEST_F(SettingsWatch, AnEditIsRepairedAsAtStartAndAnUnusableOneLeavesTheSettingsAsTheyWere) {
    write(file(), settings::serialize_pretty(settings::default_settings()));
    start();

    settings::Settings held = settings::default_settings();
    held.shortcut = "Control+Option+J";
    service().refuse(testing::accelerator("Control+Option+J"));
    settings::Settings chrome = held;
    chrome.skin = "chrome";  // not one of the five: "liquid"
    edit_outside(settings::serialize_pretty(chrome));
    EXPECT_EQ(stored(), held);
    EXPECT_FALSE(flag());
    EXPECT_EQ(read(file()), settings::serialize_pretty(held));

    settings::Settings out_of_range = held;
    out_of_range.deadZone = 100;
    const struct {
        const char* what;
        std::string bytes;
    } unusable[] = {
        {"out of range", settings::serialize_pretty(out_of_range)},
        {"cut short", settings::serialize_pretty(out_of_range).substr(0, 40)},
        {"emptied", ""},
    };
    for (const auto& c : unusable) {
        SCOPED_TRACE(c.what);
        host().clear_records();
        edit_outside(c.bytes);
        EXPECT_EQ(stored(), held);
        EXPECT_TRUE(settings_events().empty());
        EXPECT_EQ(read(file()), c.bytes) << "left for the user to mend";
        EXPECT_NE(read(log_file()).find("the running settings stay"), std::string::npos);
    }

    edit_outside(unusable[0].bytes);
    ASSERT_TRUE(update(R"({"launchHud":false})").ok());
    held.launchHud = false;
    EXPECT_EQ(read(file()), settings::serialize_pretty(held));
    EXPECT_EQ(folder_entries(),
              (std::vector<std::string>{"settings.invalid-1.json", "settings.json"}));
    EXPECT_EQ(read(folder() / "settings.invalid-1.json"), unusable[0].bytes);
}

// A file taken away holds nothing to take in. Reading it as the defaults threw the dials, the
// recorded gestures and the finished tutorial away, and the next save wrote the defaults.
TEST_F(SettingsWatch, ARemovedFileKeepsTheRunningSettingsAndIsWrittenBack) {
    settings::Settings own = settings::default_settings();
    own.skin = "paper";
    own.deadZone = 30;
    own.tutorialCompleted = true;
    own.customGestures = {{"custom-z", "之", {{{0, 0}, {40, 0}, {0, 40}, {40, 40}}}}};
    own.gestureBindings["custom-z"] = "sys.lock";
    const std::string bytes = with(settings::serialize_pretty(own), "\"shortcut\"",
                                   "\"futureFeature\": 3,\n  \"shortcut\"");
    write(file(), bytes);
    start();
    ASSERT_EQ(stored(), own);

    std::filesystem::remove(file());
    system.files_fake.file_changed(file().string());
    EXPECT_EQ(stored(), own);
    EXPECT_TRUE(settings_events().empty());
    ASSERT_TRUE(std::filesystem::exists(file())) << "not written back";
    EXPECT_EQ(load_settings(shell.handle), own);
    EXPECT_NE(read(file()).find("\"futureFeature\": 3"), std::string::npos);
    EXPECT_NE(read(log_file()).find("was removed by another program"), std::string::npos);

    // Its own write read again is nothing new; the next save starts from the running settings.
    system.files_fake.file_changed(file().string());
    ASSERT_TRUE(update(R"({"launchHud":false})").ok());
    own.launchHud = false;
    EXPECT_EQ(load_settings(shell.handle), own);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.json"});
}

// Dotfiles managers link settings.json to a file of their own folder. Only the link's name was
// watched: an edit of the linked file was not taken in, and the next save undid it.
TEST_F(SettingsWatch, ALinkedFileIsWatchedWhereTheLinkLeadsAndFollowedWhenTheLinkChanges) {
    const std::filesystem::path dotfiles = config_home() / "dotfiles";
    const std::filesystem::path first = dotfiles / "gyrolune.json";
    const std::filesystem::path second = dotfiles / "other" / "gyrolune.json";
    write(first, settings::serialize_pretty(settings::default_settings()));
    write(second, settings::serialize_pretty(settings::default_settings()));
    std::filesystem::create_directories(folder());
    std::filesystem::create_symlink("../dotfiles/gyrolune.json", file());
    start();
    EXPECT_EQ(system.files_fake.watched(),
              (std::vector<std::string>{file().string(), first.string()}));

    settings::Settings edited = settings::default_settings();
    edited.skin = "arena";
    write(first, settings::serialize_pretty(edited));
    system.files_fake.file_changed(first.string());
    EXPECT_EQ(stored(), edited);

    // The link now leads elsewhere (stow run again): the new file is watched, the old one not.
    std::filesystem::remove(file());
    std::filesystem::create_symlink(second, file());
    system.files_fake.file_changed(file().string());
    EXPECT_EQ(stored(), settings::default_settings());
    EXPECT_EQ(system.files_fake.watched(),
              (std::vector<std::string>{file().string(), second.string()}));
    edited.skin = "paper";
    write(second, settings::serialize_pretty(edited));
    system.files_fake.file_changed(second.string());
    EXPECT_EQ(stored(), edited);

    ASSERT_TRUE(update(R"({"launchHud":false})").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(TempDir::entries(second.parent_path()), std::vector<std::string>{"gyrolune.json"})
        << "an edit taken in is not kept aside";
}

// A save that comes before the watcher has taken in an outside edit would overwrite it unseen.
TEST_F(SettingsWatch, ASaveKeepsAnEditItHasNotTakenInBeside) {
    write(file(), settings::serialize_pretty(settings::default_settings()));
    start();
    settings::Settings edited = settings::default_settings();
    edited.skin = "arena";
    const std::string edit = settings::serialize_pretty(edited);
    write(file(), edit);  // not reported yet

    ASSERT_TRUE(update(R"({"launchHud":false})").ok());
    EXPECT_EQ(folder_entries(),
              (std::vector<std::string>{"settings.json", "settings.outside-edit-1.json"}));
    EXPECT_EQ(read(folder() / "settings.outside-edit-1.json"), edit);
    EXPECT_NE(read(log_file()).find("changed by another program"), std::string::npos);
    ASSERT_TRUE(update(R"({"launchHud":true})").ok());
    EXPECT_EQ(folder_entries().size(), 2u) << "only the edit was kept, once";
}

// A newer version's members: the reader passes over them and the writer cannot make them, so every
// save dropped them into one more "settings.unknown-keys-N.json". Top-level ones stay in the file
// through every save, and so do deeper ones in a part our change leaves alone; a change of ours to
// the part that holds them drops them, keeping one copy of the file they were in.
TEST_F(SettingsWatch, MembersThisVersionDoesNotKnowStayInTheFileThroughASave) {
    const std::string known = settings::serialize_pretty(settings::default_settings());
    const std::string top = "\"futureFeature\": {\n    \"level\": 3\n  },\n  ";
    // A member of the lock item in the system submenu, after the ones this version writes.
    const std::size_t at = known.find("\"action\": \"sys.lock\"");
    const std::string indent =
        known.substr(known.rfind('\n', at) + 1, at - known.rfind('\n', at) - 1);
    const std::string lock_item = "\"action\": \"sys.lock\",\n" + indent + "\"items\": []";
    const std::string tint = ",\n" + indent + "\"tint\": \"#fff\"";
    const std::string newer =
        with(with(known, "\"shortcut\"", top + "\"shortcut\""), lock_item, lock_item + tint);
    ASSERT_NE(newer.find("\"tint\""), std::string::npos);

    // Two versions taking turns: each start of ours saves and finds the newer one's members.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        write(file(), newer);
        start_with(load_settings(shell.handle), false);
        ASSERT_TRUE(update(R"({"skin":"paper"})").ok());
        ASSERT_TRUE(update(R"({"skin":"arena"})").ok());
        settings::Settings expected = settings::default_settings();
        expected.skin = "arena";
        // The known members as this version writes them, the unknown top-level one at the end.
        const std::string written = settings::serialize_pretty(expected);
        const std::string with_top = written.substr(0, written.size() - 2) +
                                     ",\n  \"futureFeature\": {\n    \"level\": 3\n  }\n}";
        EXPECT_EQ(read(file()), with(with_top, lock_item, lock_item + tint));
        EXPECT_EQ(load_settings(shell.handle), expected);
        EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.json"});
    }

    // The dial rewritten: the item's tint means nothing on the new ring and goes, into one copy.
    const std::string before = read(file());
    settings::Settings dial = stored();
    std::swap(dial.dialMenu.front(), dial.dialMenu.back());
    ASSERT_TRUE(
        update("{\"dialMenu\":" + settings::serialize_dial_items(dial.dialMenu) + "}").ok());
    ASSERT_TRUE(update(R"({"skin":"paper"})").ok());
    EXPECT_EQ(read(file()).find("\"tint\""), std::string::npos);
    EXPECT_NE(read(file()).find("\"futureFeature\""), std::string::npos);
    EXPECT_EQ(folder_entries(),
              (std::vector<std::string>{"settings.json", "settings.unknown-keys-1.json"}));
    EXPECT_EQ(read(folder() / "settings.unknown-keys-1.json"), before);
}

}  // namespace
}  // namespace gyrolune::settings_store
