// The settings folder taken out of reach under a running application: every update the page sends
// is refused with the system's reason, and the file, the settings in memory, the summon shortcut
// the service holds, the gesture modifier and the recogniser all stay as they were. Once the
// folder can be written again, the same update goes through.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recognizer/active.h"
#include "recognizer/gestures.h"
#include "support/settings_store_env.h"

namespace gyrolune::settings_store {
namespace {

namespace fs = std::filesystem;
using testing::accelerator;
using testing::SettingsStoreTest;

constexpr const char* kOld = "CommandOrControl+Shift+D";
constexpr const char* kNew = "Control+Option+K";

// Takes write access to `folder` away from this thread and the threads it starts from now on: the
// folder's mode becomes r-x for its owner, and the capabilities that let root write anyway
// (overriding file modes, owning every file) leave the effective set. Both come back at the end.
class NoWriteAccess {
  public:
    explicit NoWriteAccess(fs::path folder) : folder_(std::move(folder)) {
        struct stat st {};
        if (::stat(folder_.c_str(), &st) != 0) return;
        mode_ = st.st_mode & 07777;
        ::chmod(folder_.c_str(), 0500);
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        have_caps_ = true;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, saved_, sizeof lowered);
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        ::syscall(SYS_capset, &header_, lowered);
    }
    ~NoWriteAccess() {
        if (have_caps_) ::syscall(SYS_capset, &header_, saved_);
        if (mode_) ::chmod(folder_.c_str(), *mode_);
    }
    NoWriteAccess(const NoWriteAccess&) = delete;
    NoWriteAccess& operator=(const NoWriteAccess&) = delete;

    // Whether a new file in the folder is really refused (with EACCES), as the store would see it.
    bool holds() const {
        const fs::path probe = folder_ / "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return false;
        }
        return errno == EACCES;
    }

  private:
    fs::path folder_;
    std::optional<mode_t> mode_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool have_caps_ = false;
};

// One update the page may send, with what a refusal must leave of the shortcut service's calls.
struct Update {
    const char* what;
    std::string patch;  // the `patch` argument
    std::vector<platform::ShortcutCall> calls;
};

std::vector<Update> updates() {
    const auto call = [](const char* kind, const char* text, bool ok) {
        return platform::ShortcutCall{kind, accelerator(text), ok};
    };
    return {
        {"a skin", R"({"skin":"paper"})", {}},
        {"a new summon shortcut: taken, then given back for the old one",
         std::string(R"({"shortcut":")") + kNew + "\"}",
         {call("unregister", kOld, true), call("register", kNew, true),
          call("unregister", kNew, true), call("register", kOld, true)}},
        {"the modifier and the recorded gestures",
         R"({"gestureModifier":"command+option",
             "customGestures":[{"id":"custom-b","name":"乙","samples":[[[0,0],[30,30],[60,0]]]}]})",
         {}},
    };
}

class UnwritableSettingsFolder : public SettingsStoreTest {
  protected:
    // The application as setup leaves it: `start` in memory and on disk, its shortcut held, its
    // gestures in the recogniser.
    void start_up() {
        start.customGestures = {{"custom-a", "甲", {{{0, 0}, {10, 10}, {20, 0}}}}};
        start.shortcut = kOld;
        start_with(start, true);
        recognizer::install(recognizer::custom_shapes_from_gestures(start.customGestures));
        ASSERT_TRUE(persist_settings(shell.handle, start).ok());
        host().clear_records();
    }
    ~UnwritableSettingsFolder() override { recognizer::install({}); }

    // Sends every update through the command and checks that each is refused with `error` and
    // leaves everything as it was; `on_disk` is read again after each.
    void expect_every_update_refused(const std::string& error, const fs::path& on_disk) {
        const std::string disk_before = describe(on_disk);
        const auto recogniser_before = recognizer::active();
        for (const Update& u : updates()) {
            SCOPED_TRACE(u.what);
            service().clear_calls();
            Result<std::string> r = shell.call("update_settings", R"({"patch":)" + u.patch + "}",
                                               platform::kSettingsWindow);
            ASSERT_FALSE(r.ok()) << "answered " << r.value();
            EXPECT_EQ(r.error(), error);
            EXPECT_EQ(describe(on_disk), disk_before);
            EXPECT_EQ(stored(), start);
            EXPECT_EQ(shell.call("get_settings").value(), settings::serialize(start));
            EXPECT_TRUE(flag());
            EXPECT_EQ(service().calls(), u.calls);
            EXPECT_TRUE(service().is_registered(accelerator(kOld)));
            EXPECT_FALSE(service().is_registered(accelerator(kNew)));
            EXPECT_EQ(gesture::MODIFIER.load(), gesture::kModifierControlOption);
            EXPECT_EQ(recognizer::active(), recogniser_before);
            EXPECT_TRUE(settings_events().empty());
        }
    }

    // The folder's entries with their bytes, or what stands at `p`.
    static std::string describe(const fs::path& p) {
        if (!fs::exists(p)) return "nothing";
        if (!fs::is_directory(p)) return "file " + read(p);
        std::string out = "folder";
        for (const std::string& n : testing::TempDir::entries(p))
            out += "\n" + n + " = " + read(p / n);
        return out;
    }

    // After access is back: the first update goes through and is on disk.
    void expect_an_update_to_go_through() {
        Result<std::string> r = shell.call("update_settings", R"({"patch":{"skin":"paper"}})",
                                           platform::kSettingsWindow);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(stored().skin, "paper");
        EXPECT_EQ(read(file()), settings::serialize_pretty(stored()));
        EXPECT_TRUE(service().is_registered(accelerator(kOld)));
        EXPECT_EQ(settings_events().size(), 3u);
    }

    settings::Settings start = settings::default_settings();
};

TEST_F(UnwritableSettingsFolder, AFolderThatCannotBeWrittenRefusesEveryUpdateAndKeepsAll) {
    start_up();
    {
        NoWriteAccess locked(folder());
        if (!locked.holds()) GTEST_SKIP() << "write access to a folder cannot be taken away here";
        expect_every_update_refused("无法写入设置文件：没有权限（EACCES）", folder());
    }
    expect_an_update_to_go_through();
}

// Before the first save the folder does not exist, and the one above it cannot be written.
TEST_F(UnwritableSettingsFolder, AFolderThatCannotBeMadeRefusesEveryUpdateAndKeepsAll) {
    start_up();
    fs::remove_all(folder());
    {
        NoWriteAccess locked(config_home());
        if (!locked.holds()) GTEST_SKIP() << "write access to a folder cannot be taken away here";
        expect_every_update_refused("无法创建设置文件夹：没有权限（EACCES）", config_home());
    }
    expect_an_update_to_go_through();
}

}  // namespace
}  // namespace gyrolune::settings_store
