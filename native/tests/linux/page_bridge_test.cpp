// The page reaches the core through the real scheme and bridge: modules load each other, commands
// resolve and reject with their exact texts, events reach exactly the windows they were sent to.
#include <gtest/gtest.h>

#include "page_host_fixture.h"

namespace gyrolune::testing {
namespace {

std::string text_of(const json::Value* v) {
    return v && v->is_string() ? v->as_string() : "(not a text)";
}

TEST_F(PageHostTest, EveryWindowBootsThroughTheBridgeWithItsOwnLabel) {
    ASSERT_TRUE(all_ready()) << "the test page did not boot in every window";
    for (const char* label : {"main", "settings", "tutorial"}) {
        auto boots = reports("boot", label);
        ASSERT_EQ(boots.size(), 1u) << label;
        EXPECT_EQ(text_of(boots[0]->data.find("label")), label) << "the page's own label";
        EXPECT_EQ(text_of(boots[0]->data.find("libraryMark")), "lib-loaded")
            << "module imported by the entry module";
        EXPECT_TRUE(boots[0]->data.find("frozen")->as_bool());
    }
    EXPECT_TRUE(reports("boot_failed").empty());
}

TEST_F(PageHostTest, CommandsResolveWithTheirReplyAndRejectWithTheExactText) {
    ASSERT_TRUE(all_ready());
    auto echo = reports("echo", "settings");
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(text_of(echo[0]->data.find("text")), "a\"b\\c\u2028</script>\n");
    EXPECT_EQ(echo[0]->data.find("n")->as_f64(), 1.5);

    auto rejected = reports("rejected", "tutorial");
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(text_of(rejected[0]->data.find("type")), "string");
    EXPECT_EQ(text_of(rejected[0]->data.find("text")), kFailureText);

    auto missing = reports("not_found", "main");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(text_of(missing[0]->data.find("text")), "Command Echo not found");

    auto later = reports("later", "main");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(text_of(&later[0]->data), "late") << "an answer given on another thread";

    auto refused = reports("refused_operation", "settings");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(text_of(&refused[0]->data), "0the page may not call `set_size`")
        << "the channel's own answer: an error text";
}

TEST_F(PageHostTest, AnEventReachesOnlyTheWindowItWasSentTo) {
    ASSERT_TRUE(all_ready());
    const std::string payload = R"({"n":1,"tricky":"</script>'\"\\\u2028`${x}`"})";
    host_->emit_to("settings", "ping", payload);
    ASSERT_TRUE(wait_for("event", 1, "settings"));
    spin_for(std::chrono::milliseconds(500));
    ASSERT_EQ(reports("event").size(), 1u) << "only the settings window listens to this one";
    const Report& got = *reports("event")[0];
    EXPECT_EQ(text_of(got.data.find("label")), "settings");
    EXPECT_EQ(text_of(got.data.find("event")), "ping");
    auto expected = json::parse(payload);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(*got.data.find("payload"), expected.value())
        << "the payload arrives as a value, unchanged";
    EXPECT_TRUE(reports("unlistened_handler_ran").empty());
}

TEST_F(PageHostTest, AnEventToAllReachesAllThreeInOrderFromAnyThread) {
    ASSERT_TRUE(all_ready());
    std::thread sender([this] {
        for (int i = 0; i < 5; ++i) host_->emit_all("ping", std::to_string(i));
    });
    sender.join();
    ASSERT_TRUE(spin_until([&] { return reports("event").size() >= 15; }));
    for (const char* label : {"main", "settings", "tutorial"}) {
        auto got = reports("event", label);
        ASSERT_EQ(got.size(), 5u) << label;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(got[i]->data.find("payload")->as_f64(), i) << label << " in order";
    }
}

TEST_F(PageHostTest, ThePageMayHideItsOwnWindow) {
    ASSERT_TRUE(all_ready());
    ASSERT_TRUE(host_->show("tutorial").ok());
    ASSERT_TRUE(host_->show("settings").ok());
    host_->emit_to("tutorial", "hide_me", "null");
    ASSERT_TRUE(wait_for("hidden", 1, "tutorial"));
    EXPECT_FALSE(host_->is_visible("tutorial"));
    EXPECT_TRUE(host_->is_visible("settings"));
}

}  // namespace
}  // namespace gyrolune::testing
