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

// As at start: what validation refuses gives the defaults (the edit is kept beside before the
// file is written again), a shortcut that cannot be registered stays marked unregistered.
TEST_F(SettingsWatch, AnEditIsRepairedAsAtStart) {
    write(file(), settings::serialize_pretty(settings::default_settings()));
    start();

    settings::Settings held = settings::default_settings();
    held.shortcut = "Control+Option+J";
    service().refuse(testing::accelerator("Control+Option+J"));
    edit_outside(settings::serialize_pretty(held));
    EXPECT_EQ(stored(), held);
    EXPECT_FALSE(flag());

    settings::Settings bad = held;
    bad.skin = "chrome";  // not one of the five: "liquid"
    bad.deadZone = 100;   // out of range: the defaults whole
    const std::string bad_file = settings::serialize_pretty(bad);
    edit_outside(bad_file);
    EXPECT_EQ(stored(), settings::default_settings());
    EXPECT_EQ(read(file()), settings::serialize_pretty(settings::default_settings()));
    EXPECT_EQ(folder_entries(),
              (std::vector<std::string>{"settings.invalid-1.json", "settings.json"}));
    EXPECT_EQ(read(folder() / "settings.invalid-1.json"), bad_file);

    // A file taken away reads as the defaults, which are already in place: nothing more happens.
    host().clear_records();
    std::filesystem::remove(file());
    system.files_fake.file_changed(file().string());
    EXPECT_TRUE(settings_events().empty());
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
