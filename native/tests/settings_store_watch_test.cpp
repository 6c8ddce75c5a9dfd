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

    // A file taken away reads as the defaults, as at start.
    std::filesystem::remove(file());
    system.files_fake.file_changed(file().string());
    EXPECT_EQ(stored(), settings::default_settings());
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

// A newer version's members (the reader passes over them, the writer cannot put them back) are
// kept in a copy before the first save; a file holding only known members gets none.
TEST_F(SettingsWatch, MembersThisVersionDoesNotKnowAreKeptBesideBeforeASave) {
    const std::string known = settings::serialize_pretty(settings::default_settings());
    struct Case {
        const char* what;
        std::string text;
        bool kept;
    };
    const Case cases[] = {
        {"known members only", known, false},
        {"a top-level member",
         with(known, "\"shortcut\"", "\"futureFeature\": {\"level\": 3},\n  \"shortcut\""), true},
        {"a member of a submenu's item",
         with(known, "\"label\": \"锁屏\"", "\"label\": \"锁屏\", \"tint\": \"#fff\""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder());
        write(file(), c.text);
        start_with(load_settings(shell.handle), false);
        EXPECT_EQ(stored(), settings::default_settings());
        ASSERT_TRUE(update(R"({"skin":"paper"})").ok());
        ASSERT_TRUE(update(R"({"skin":"arena"})").ok());
        if (!c.kept) {
            EXPECT_EQ(folder_entries(), std::vector<std::string>{"settings.json"});
            continue;
        }
        EXPECT_EQ(folder_entries(),
                  (std::vector<std::string>{"settings.json", "settings.unknown-keys-1.json"}));
        EXPECT_EQ(read(folder() / "settings.unknown-keys-1.json"), c.text);
    }
}

}  // namespace
}  // namespace gyrolune::settings_store
