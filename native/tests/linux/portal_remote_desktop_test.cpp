// Keys through the desktop portal's remote desktop, the real client against the tests' own portal
// on this case's private session bus (remote_desktop_rig.h). Keys are posted from the test's
// thread, as the key-posting worker does.
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "platform/linux/portal/portal_remote_desktop_core.h"
#include "remote_desktop_rig.h"
#include "system/texts.h"

namespace gyrolune::platform::linux_portal {
namespace {

namespace text = system::text;

constexpr unsigned kCtrl = 29, kShift = 42, kA = 30;
const char* const kCtrlShiftA =
    "key 29 down\nkey 42 down\nkey 30 down\nkey 30 up\nkey 42 up\nkey 29 up\n";

TEST_F(RemoteDesktopTest, KeysArriveInOrderAndTheConsentIsAskedOnceAndKept) {
    StandIn portal(record_path(), "grant");
    ASSERT_TRUE(portal.ready());

    auto first = keys();
    ASSERT_TRUE(first->post({kCtrl, kShift}, kA).ok());
    EXPECT_TRUE(first->ready());
    ASSERT_TRUE(first->post({}, kA).ok()) << "the open session is used again";
    EXPECT_EQ(portal.record(),
              std::string("create\nselect types=1 persist=2 token=-\nstart asked\n") + kCtrlShiftA +
                  "key 30 down\nkey 30 up\n");
    EXPECT_EQ(read_all(token_path()), "token-1\n");
    struct stat st {};
    ASSERT_EQ(stat(token_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the token is a grant: the user's alone";
    first.reset();
    ASSERT_TRUE(eventually([&] { return portal.record().ends_with("close\n"); }));

    // The next run of the app: the stored token is given, so nothing is asked, and the fresh token
    // the portal hands back replaces it.
    auto second = keys();
    ASSERT_TRUE(second->post({kCtrl}, kA).ok());
    EXPECT_TRUE(
        portal.record().ends_with("create\nselect types=1 persist=2 token=token-1\nstart restored\n"
                                  "key 29 down\nkey 30 down\nkey 30 up\nkey 29 up\n"))
        << portal.record();
    EXPECT_EQ(read_all(token_path()), "token-2\n");

    // The desktop closes the session: the next key opens one again with the latest token.
    ASSERT_TRUE(portal.tell("close"));
    ASSERT_TRUE(eventually([&] { return !second->ready(); }));
    ASSERT_TRUE(second->post({}, kA).ok());
    EXPECT_TRUE(portal.record().ends_with(
        "create\nselect types=1 persist=2 token=token-2\nstart restored\nkey 30 down\nkey 30 up\n"))
        << portal.record();
}

TEST_F(RemoteDesktopTest, ARefusalSaysSoAndOnlyTheNextKeyAsksAgain) {
    StandIn portal(record_path(), "refuse");
    ASSERT_TRUE(portal.ready());
    auto k = keys();
    const Status refused = k->post({kCtrl}, kA);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), text::kRemoteDesktopRefused);
    std::this_thread::sleep_for(300ms);
    // The refused session is closed; no key went out, and nothing asks again by itself.
    const std::string asked = "create\nselect types=1 persist=2 token=-\nstart refused\nclose\n";
    EXPECT_EQ(portal.record(), asked);
    EXPECT_FALSE(std::filesystem::exists(token_path()));

    EXPECT_EQ(k->post({}, kA).error(), text::kRemoteDesktopRefused);
    EXPECT_TRUE(eventually([&] { return portal.record() == asked + asked; })) << portal.record();
}

TEST_F(RemoteDesktopTest, AKeyWaitsForAnOpenDialogOnlyUpToTheLimitAndTheMainLoopNever) {
    StandIn portal(record_path(), "wait");
    ASSERT_TRUE(portal.ready());
    auto k = keys(400ms);
    const auto before = std::chrono::steady_clock::now();
    const Status pending = k->post({kCtrl}, kA);
    const auto waited = std::chrono::steady_clock::now() - before;
    ASSERT_FALSE(pending.ok());
    EXPECT_EQ(pending.error(), text::kRemoteDesktopPending);
    EXPECT_GE(waited, 400ms);
    EXPECT_LT(waited, 3s);

    // On the main loop's own thread a key never waits: it says the desktop is still asking.
    struct OnMain {
        RemoteDesktopKeys* keys;
        Status posted = ok_status();
        std::atomic<bool> done{false};
    } on_main{k.get()};
    g_main_context_invoke(
        nullptr,
        +[](gpointer data) -> gboolean {
            auto* call = static_cast<OnMain*>(data);
            call->posted = call->keys->post({}, kA);
            call->done = true;
            return G_SOURCE_REMOVE;
        },
        &on_main);
    ASSERT_TRUE(eventually([&] { return on_main.done.load(); }, 1s));
    EXPECT_EQ(on_main.posted.error(), text::kRemoteDesktopPending);

    // The user allows it at last: the session opened then serves the next key at once.
    ASSERT_TRUE(portal.tell("grant"));
    ASSERT_TRUE(eventually([&] { return k->ready(); }));
    ASSERT_TRUE(k->post({}, kA).ok());
    EXPECT_EQ(portal.record(),
              "create\nselect types=1 persist=2 token=-\nstart held\nstart asked\n"
              "key 30 down\nkey 30 up\n");
}

TEST_F(RemoteDesktopTest, APortalThatDiesGivesAClearErrorThenANewSession) {
    auto portal = std::make_unique<StandIn>(record_path(), "grant");
    ASSERT_TRUE(portal->ready());
    auto k = keys();
    ASSERT_TRUE(k->post({}, kA).ok());
    portal->end(SIGKILL);

    const auto before = std::chrono::steady_clock::now();
    const Status gone = k->post({kCtrl}, kA);
    ASSERT_FALSE(gone.ok());
    EXPECT_TRUE(gone.error() == text::kRemoteDesktopGone ||
                gone.error() == text::kRemoteDesktopNoAnswer)
        << gone.error();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);

    std::filesystem::remove(record_path());
    portal = std::make_unique<StandIn>(record_path(), "grant");
    ASSERT_TRUE(portal->ready());
    ASSERT_TRUE(eventually([&] { return k->post({}, kA).ok(); }));
    EXPECT_TRUE(portal->record().starts_with("create\nselect types=1 persist=2 token=token-1\n"))
        << portal->record();

    // Dying while the dialog is open ends the wait at once.
    std::filesystem::remove(record_path());
    portal->end(SIGKILL);
    ASSERT_TRUE(eventually([&] { return !k->ready() || !k->post({}, kA).ok(); }));
    portal = std::make_unique<StandIn>(record_path(), "wait");
    ASSERT_TRUE(portal->ready());
    std::thread killer([&] {
        eventually([&] { return portal->record().ends_with("start held\n"); });
        std::this_thread::sleep_for(100ms);
        portal->end(SIGKILL);
    });
    const auto started = std::chrono::steady_clock::now();
    const Status dropped = k->post({}, kA);
    killer.join();
    EXPECT_FALSE(dropped.ok());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << "not the 5 s limit";
}

TEST(RemoteDesktopToken, OnlyAPrintableTokenIsTakenFromItsFile) {
    gyrolune::testing::TempDir dir;
    const std::string path = dir.root().string() + "/token";
    const std::pair<const char*, const char*> cases[] = {
        {"0f4c-9a\n", "0f4c-9a"}, {"", ""}, {"two words\n", ""}, {"a\x01z", ""}};
    for (const auto& [stored, taken] : cases) {
        std::ofstream(path) << stored;
        EXPECT_EQ(read_restore_token(path), taken) << stored;
    }
    EXPECT_EQ(read_restore_token(dir.root().string() + "/none"), "");
}

}  // namespace
}  // namespace gyrolune::platform::linux_portal
