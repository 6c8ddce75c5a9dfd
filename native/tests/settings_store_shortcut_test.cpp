// The update transaction and the summon shortcut on the fake platform: the registration decided
// against the write, a refusal's words by route, and a taken stored shortcut that blocks nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/settings_store_env.h"

namespace gyrolune::settings_store {
namespace {

using platform::ShortcutCall;
using testing::accelerator;
using testing::SettingsStoreTest;

constexpr const char* kOld = "CommandOrControl+Shift+D";
constexpr const char* kNew = "Control+Option+K";
constexpr const char* kWriteError = "无法创建设置文件夹：路径中有一段不是文件夹（ENOTDIR）";

ShortcutCall reg(const char* text, bool ok) {
    return {"register", testing::accelerator(text), ok};
}
ShortcutCall unreg(const char* text, bool ok) {
    return {"unregister", testing::accelerator(text), ok};
}

// One row of the registration decision crossed with the outcome of the write.
struct RegistrationCase {
    const char* what;
    bool changed;      // the patch brings kNew instead of keeping kOld
    bool registered;   // kOld is registered before the patch
    bool new_refused;  // the service refuses kNew (or kOld again, when the text is the same)
    bool old_refused;  // the service refuses kOld when it is registered again
    bool write_fails;
    std::string answer;  // "ok" or the error text
    bool flag_after;
    std::vector<ShortcutCall> calls;
};

std::vector<RegistrationCase> registration_cases() {
    const std::string refused = "held by another client";
    return {
        {"same text, registered", false, true, false, false, false, "ok", true, {}},
        {"same text, registered, write fails",
         false,
         true,
         false,
         false,
         true,
         kWriteError,
         true,
         {}},

        {"same text, not registered",
         false,
         false,
         false,
         false,
         false,
         "ok",
         true,
         {reg(kOld, true)}},
        {"same text, not registered, write fails (stays registered)",
         false,
         false,
         false,
         false,
         true,
         kWriteError,
         true,
         {reg(kOld, true)}},
        // The stored text another program holds: tried, still unregistered, the rest saved.
        {"same text, not registered, refused",
         false,
         false,
         true,
         false,
         false,
         "ok",
         false,
         {reg(kOld, false)}},

        {"changed, not registered",
         true,
         false,
         false,
         false,
         false,
         "ok",
         true,
         {reg(kNew, true)}},
        {"changed, not registered, write fails",
         true,
         false,
         false,
         false,
         true,
         kWriteError,
         false,
         {reg(kNew, true), unreg(kNew, true)}},
        {"changed, not registered, refused",
         true,
         false,
         true,
         false,
         false,
         "快捷键当前无法注册：" + refused + "，在这里换一组试试",
         false,
         {reg(kNew, false)}},

        {"changed, registered",
         true,
         true,
         false,
         false,
         false,
         "ok",
         true,
         {unreg(kOld, true), reg(kNew, true)}},
        {"changed, registered, write fails, old restored",
         true,
         true,
         false,
         false,
         true,
         kWriteError,
         true,
         {unreg(kOld, true), reg(kNew, true), unreg(kNew, true), reg(kOld, true)}},
        {"changed, registered, write fails, old not restored",
         true,
         true,
         false,
         true,
         true,
         std::string(kWriteError) + "；原快捷键恢复失败",
         false,
         {unreg(kOld, true), reg(kNew, true), unreg(kNew, true), reg(kOld, false)}},
        {"changed, registered, refused, old restored",
         true,
         true,
         true,
         false,
         false,
         "快捷键已被其他应用占用：" + refused + "，在这里换一组试试",
         true,
         {unreg(kOld, true), reg(kNew, false), reg(kOld, true)}},
        {"changed, registered, refused, old not restored",
         true,
         true,
         true,
         true,
         false,
         "快捷键冲突，且原快捷键恢复失败：" + refused,
         false,
         {unreg(kOld, true), reg(kNew, false), reg(kOld, false)}},
    };
}

TEST_F(SettingsStoreTest, RegistrationDecisionCrossedWithTheWrite) {
    for (const RegistrationCase& c : registration_cases()) {
        SCOPED_TRACE(c.what);
        // A fresh shell per row: records, flag and registrations start over.
        testing::ShellApp local;
        settings::Settings before = settings::default_settings();
        before.shortcut = kOld;
        local.state.settings.set(before);
        auto& fake = local.platform.fake_shortcut();
        if (c.registered) {
            ASSERT_TRUE(fake.register_shortcut(accelerator(kOld)).ok());
            local.state.shortcut_registration.set(true);
        }
        // The file as the last successful write left it.
        std::filesystem::remove_all(folder());
        ASSERT_TRUE(persist_settings(local.handle, before).ok());
        const std::string file_before = read(file());
        if (c.write_fails) block_folder();
        const std::string blocker_before = c.write_fails ? read(folder()) : "";
        if (c.new_refused)
            fake.refuse(accelerator(c.changed ? kNew : kOld), "held by another client");
        if (c.old_refused) fake.refuse(accelerator(kOld), "held by another client");
        fake.clear_calls();
        local.host().clear_records();
        gesture::MODIFIER = gesture::kModifierControlOption;

        Result<json::Value> v =
            json::parse(std::string(R"({"gestureModifier":"command+option","skin":"paper")") +
                        (c.changed ? std::string(R"(,"shortcut":")") + kNew + "\"}" : "}"));
        ASSERT_TRUE(v.ok());
        Result<settings::Settings> r =
            update_settings(local.handle, settings::read_patch(*v).value());

        EXPECT_EQ(r.ok() ? std::string("ok") : r.error(), c.answer);
        EXPECT_EQ(local.state.shortcut_registration.get(), c.flag_after);
        EXPECT_EQ(fake.calls(), c.calls);
        const settings::Settings now = local.state.settings.get();
        if (c.answer == "ok") {
            EXPECT_EQ(now.skin, "paper");
            EXPECT_EQ(now.shortcut, c.changed ? kNew : kOld);
            EXPECT_EQ(gesture::MODIFIER.load(), gesture::kModifierCommandOption);
            EXPECT_EQ(read(file()), settings::serialize_pretty(now));
            const auto events = local.host().events();
            ASSERT_EQ(events.size(), 3u);  // main, settings, tutorial
            for (const auto& e : events) {
                EXPECT_EQ(e.event, "settings-updated");
                EXPECT_EQ(e.payload, settings::serialize(now));
            }
            EXPECT_EQ(*r, now);
        } else {
            EXPECT_EQ(now, before);
            EXPECT_EQ(gesture::MODIFIER.load(), gesture::kModifierControlOption);
            EXPECT_TRUE(local.host().events().empty());
            if (c.write_fails) {
                EXPECT_EQ(read(folder()), blocker_before);
            } else {
                EXPECT_EQ(read(file()), file_before);
            }
        }
        // What the service holds agrees with the flag.
        const settings::Settings shown = local.state.settings.get();
        EXPECT_EQ(fake.is_registered(accelerator(shown.shortcut)), c.flag_after);
        std::filesystem::remove_all(folder());
    }
}

// A refused new shortcut says where to go next: the recorder, where another combination may be
// taken; where the session lets no application take a key, only the desktop's settings, which
// bind the toggle command (the service's own words).
TEST_F(SettingsStoreTest, RefusedShortcutNamesWhereToGoNextByRoute) {
    using platform::ShortcutRoute;
    const std::string unbound =
        "在 Wayland 会话中，GyroLune 无法自己注册全局快捷键：请在桌面的快捷键设置里"
        "把按键绑定到命令 gyrolune --toggle-dial";
    const struct {
        ShortcutRoute route;
        std::string reason;
        std::string answer;
    } cases[] = {
        {ShortcutRoute::grab, "held", "快捷键当前无法注册：held，在这里换一组试试"},
        {ShortcutRoute::xwayland, "held", "快捷键当前无法注册：held，在这里换一组试试"},
        {ShortcutRoute::portal, "桌面的全局快捷键不认识这个按键",
         "快捷键当前无法注册：桌面的全局快捷键不认识这个按键，在这里换一组试试"},
        {ShortcutRoute::command, unbound, unbound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        testing::ShellApp local;
        settings::Settings before = settings::default_settings();
        before.shortcut = kOld;
        local.state.settings.set(before);
        auto& fake = local.platform.fake_shortcut();
        fake.route_as = c.route;
        fake.refuse(accelerator(kNew), c.reason);
        Result<json::Value> v = json::parse(std::string(R"({"shortcut":")") + kNew + "\"}");
        ASSERT_TRUE(v.ok());
        Result<settings::Settings> r =
            update_settings(local.handle, settings::read_patch(*v).value());
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.answer);
        EXPECT_EQ(local.state.settings.get(), before);
        std::filesystem::remove_all(folder());
    }
}

TEST_F(SettingsStoreTest, EmptyPatchRewritesEmitsAndRetriesTheShortcut) {
    start_with(settings::default_settings(), false);
    // Another application held the shortcut at start; now it is free. The file is in some other
    // layout.
    write(file(), settings::serialize(settings::default_settings()));

    Result<settings::Settings> r = update("{}");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, settings::default_settings());
    EXPECT_EQ(read(file()), settings::serialize_pretty(settings::default_settings()));
    EXPECT_EQ(service().calls(), std::vector<ShortcutCall>{reg(kOld, true)});
    EXPECT_TRUE(flag());
    const auto events = settings_events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].payload, settings::serialize(settings::default_settings()));

    // Once registered, an empty patch leaves the service alone.
    service().clear_calls();
    ASSERT_TRUE(
        update("[null,null,null,null,null,null,null,null,null,null,null,null,null,null,null]")
            .ok());
    EXPECT_TRUE(service().calls().empty());
}

// Another program holds the stored shortcut (Super+Shift+D is often taken on Linux desktops):
// every other change, the tutorial's end included, is still saved, each retrying the shortcut and
// leaving it marked unregistered; only a new shortcut that cannot be registered either is refused,
// and a free one takes over.
TEST_F(SettingsStoreTest, ATakenStoredShortcutStillLetsEveryOtherChangeBeSaved) {
    start_with(settings::default_settings(), false);
    service().refuse(accelerator(kOld), "taken");

    for (const char* patch : {R"({"skin":"paper"})", R"({"tutorialCompleted":true})", "{}"}) {
        SCOPED_TRACE(patch);
        service().clear_calls();
        Result<settings::Settings> r = update(patch);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(read(file()), settings::serialize_pretty(stored()));
        EXPECT_EQ(service().calls(), std::vector<ShortcutCall>{reg(kOld, false)});
        EXPECT_FALSE(flag());
        EXPECT_EQ(settings_events().size(), 3u);
        host().clear_records();
    }
    EXPECT_EQ(stored().skin, "paper");
    EXPECT_TRUE(stored().tutorialCompleted);
    EXPECT_EQ(stored().shortcut, kOld);

    const std::string file_before = read(file());
    service().refuse(accelerator(kNew), "taken too");
    Result<settings::Settings> refused =
        update(std::string(R"({"skin":"arena","shortcut":")") + kNew + "\"}");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "快捷键当前无法注册：taken too，在这里换一组试试");
    EXPECT_EQ(read(file()), file_before);
    EXPECT_EQ(stored().skin, "paper");
    EXPECT_FALSE(flag());

    service().allow(accelerator(kNew));
    Result<settings::Settings> moved =
        update(std::string(R"({"skin":"arena","shortcut":")") + kNew + "\"}");
    ASSERT_TRUE(moved.ok()) << moved.error();
    EXPECT_TRUE(flag());
    EXPECT_TRUE(service().is_registered(accelerator(kNew)));
    EXPECT_EQ(stored().skin, "arena");
}

}  // namespace
}  // namespace gyrolune::settings_store
