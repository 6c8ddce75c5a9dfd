// Whether the remote desktop portal offers a keyboard, asked on the main loop and kept, against the
// tests' own portal started late, stopped (a portal slow to answer) or gone; and the keys service's
// route through it.
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/linux/portal/portal_remote_desktop_offer.h"
#include "platform/linux/system/system_parts.h"
#include "remote_desktop_rig.h"
#include "system/texts.h"

namespace gyrolune::platform::linux_portal {
namespace {

namespace text = system::text;

// Runs `call` on the main loop's thread and waits for it.
void on_main_loop(const std::function<void()>& call) {
    struct Call {
        const std::function<void()>* call;
        std::atomic<bool> done{false};
    } c{&call};
    g_main_context_invoke(
        nullptr,
        +[](gpointer data) -> gboolean {
            auto* c = static_cast<Call*>(data);
            (*c->call)();
            c->done = true;
            return G_SOURCE_REMOVE;
        },
        &c);
    ASSERT_TRUE(eventually([&] { return c.done.load(); }, 10s));
}

TEST_F(RemoteDesktopTest, TheKeyboardQuestionFollowsAPortalThatComesLateLeavesAndReturns) {
    RemoteDesktopOffer offer(bus_);
    EXPECT_EQ(offer.await(3s), KeyboardOffer::absent) << "no portal on the bus yet";

    auto portal = std::make_unique<StandIn>(record_path(), "grant");
    ASSERT_TRUE(portal->ready());
    EXPECT_TRUE(eventually([&] { return offer.now() == KeyboardOffer::offered; }))
        << "a portal that came after the answer is asked again";

    portal->end(SIGKILL);
    EXPECT_TRUE(eventually([&] { return offer.now() == KeyboardOffer::absent; }));
    portal = std::make_unique<StandIn>(record_path(), "grant");
    ASSERT_TRUE(portal->ready());
    EXPECT_TRUE(eventually([&] { return offer.now() == KeyboardOffer::offered; }));
    EXPECT_EQ(portal->record(), "") << "only asked, no session opened";
}

TEST_F(RemoteDesktopTest, APortalSlowToAnswerIsWaitedForAndTheMainLoopNeverWaits) {
    StandIn portal(record_path(), "grant");
    ASSERT_TRUE(portal.ready());
    portal.signal(SIGSTOP);
    // Each question waits 1 s here; one still unanswered then, with the name on the bus, is
    // asked once more.
    RemoteDesktopOffer offer(bus_, 1s);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(offer.now(), KeyboardOffer::asking);
    const auto before = std::chrono::steady_clock::now();
    KeyboardOffer on_main = KeyboardOffer::offered;
    on_main_loop([&] { on_main = offer.await(5s); });
    EXPECT_EQ(on_main, KeyboardOffer::asking);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s) << "the main loop waited";

    std::this_thread::sleep_for(1s);  // past the first question's bound, inside the second's
    EXPECT_EQ(offer.now(), KeyboardOffer::asking) << "a portal still starting is not given up";
    portal.signal(SIGCONT);
    EXPECT_EQ(offer.await(3s), KeyboardOffer::offered);

    // Stopped through both questions: then it has none.
    portal.end(SIGTERM);
    StandIn mute(dir_.root().string() + "/mute", "grant");
    ASSERT_TRUE(mute.ready());
    mute.signal(SIGSTOP);
    RemoteDesktopOffer late(bus_, 300ms);
    EXPECT_EQ(late.await(3s), KeyboardOffer::absent);
    mute.signal(SIGCONT);
}

// Before the main loop runs (the start) the question cannot be answered: nobody waits for it.
TEST(RemoteDesktopOfferAlone, WithNoMainLoopRunningNothingWaits) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr) << "no session bus (run under tools/with-display --private)";
    {
        RemoteDesktopOffer offer(bus);
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(offer.await(5s), KeyboardOffer::asking);
        EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    }
    g_object_unref(bus);
}

// The route the keys service takes in a Wayland session without a virtual keyboard.
class PortalRouteTest : public RemoteDesktopTest {
  protected:
    void SetUp() override {
        RemoteDesktopTest::SetUp();
        setenv("XDG_STATE_HOME", (dir_.root().string() + "/state").c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    static bool portal_answered(KeyboardOffer answer) {
        return eventually([&] { return session_remote_desktop_offer().now() == answer; });
    }
    const custom_action::KeyCombo combo = *custom_action::KeyCombo::parse("control+c");
};

TEST_F(PortalRouteTest, WithoutAVirtualKeyboardKeysGoThroughThePortalWhereItAnswers) {
    auto service =
        linux_system::make_wayland_keys(linux_system::make_keys(), KeyRoute::remote_desktop);
    EXPECT_EQ(service->post_keys(combo).error(), text::kNoWaylandKeys);
    EXPECT_EQ(service->press_brightness(true, {}).error(), text::kNoWaylandKeys);

    StandIn portal(record_path(), "grant");
    ASSERT_TRUE(portal.ready());
    ASSERT_TRUE(portal_answered(KeyboardOffer::offered));
    ASSERT_TRUE(service->post_keys(combo).ok());
    ASSERT_TRUE(service->press_brightness(false, {}).ok());
    EXPECT_TRUE(portal.record().ends_with(
        "key 29 down\nkey 46 down\nkey 46 up\nkey 29 up\nkey 224 down\nkey 224 up\n"))
        << portal.record();
    EXPECT_EQ(read_all(token_path()), "token-1\n") << "kept in the app's state folder";
}

// On the main thread a brightness key answers at once; how it went comes later, and a failure is
// heard by the caller.
TEST_F(PortalRouteTest, ABrightnessKeyFromTheMainLoopIsLeftToAThreadWhoseFailureIsHeard) {
    StandIn portal(record_path(), "refuse");
    ASSERT_TRUE(portal.ready());
    auto service =
        linux_system::make_wayland_keys(linux_system::make_keys(), KeyRoute::remote_desktop);
    std::mutex mu;
    std::optional<std::string> heard;
    const LateKeyFailure late = [&](const std::string& why) {
        std::lock_guard lock(mu);
        heard = why;
    };
    const auto heard_now = [&] {
        std::lock_guard lock(mu);
        return heard;
    };
    // Asked before the portal answered, and again once it did: both wait on a thread.
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "after the answer" : "the first key");
        if (answered) {
            ASSERT_TRUE(portal_answered(KeyboardOffer::offered));
        }
        heard.reset();
        Result<std::string> pressed = fail("not called");
        on_main_loop([&] { pressed = service->press_brightness(true, late); });
        ASSERT_TRUE(pressed.ok());
        EXPECT_EQ(pressed.value(), text::kBrightness);
        ASSERT_TRUE(eventually([&] { return heard_now().has_value(); }));
        EXPECT_EQ(*heard_now(), text::kRemoteDesktopRefused);
    }

    // Without a portal the main loop is told at once.
    portal.end(SIGTERM);
    ASSERT_TRUE(portal_answered(KeyboardOffer::absent));
    heard.reset();
    Result<std::string> pressed = std::string("not called");
    on_main_loop([&] { pressed = service->press_brightness(false, late); });
    EXPECT_EQ(pressed.error(), text::kNoWaylandKeys);
    EXPECT_FALSE(heard_now());
}

}  // namespace
}  // namespace gyrolune::platform::linux_portal
