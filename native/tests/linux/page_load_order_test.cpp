// The first window's page loads first, alone; the other windows' pages follow once it has loaded,
// even when it could not be loaded at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "page_host_fixture.h"

namespace gyrolune::testing {
namespace {

// Where the first "boot" report of `window` stands among all reports (the end if none came).
std::size_t first_boot(const std::vector<Report>& reports, std::string_view window) {
    auto it = std::find_if(reports.begin(), reports.end(),
                           [&](const Report& r) { return r.what == "boot" && r.window == window; });
    return static_cast<std::size_t>(it - reports.begin());
}

TEST_F(PageHostTest, TheFirstWindowsPageBootsBeforeTheOthersStart) {
    ASSERT_TRUE(all_ready());
    const std::size_t main = first_boot(reports_, "main");
    EXPECT_LT(main, first_boot(reports_, "settings"));
    EXPECT_LT(main, first_boot(reports_, "tutorial"));
}

// The first window asks for a document the page table does not have.
class FirstPageMissingTest : public PageHostTest {
  protected:
    void SetUp() override {
        GYROLUNE_REQUIRE_DISPLAY();
        assets_ = real_and_test_assets();
        manifest_ = test_manifest(assets_, "bridge.html");
        manifest_.windows.front().page = "no-such-page.html";
        host_ = std::make_unique<platform::linux_host::LinuxHost>(
            manifest_, [this](int code) { exit_code_ = code; });
        host_->set_command_handler([this](platform::CommandCall& call) { return handle(call); });
        host_->create_windows();
    }
};

TEST_F(FirstPageMissingTest, TheOtherPagesStillLoad) {
    EXPECT_TRUE(wait_for("ready", 1, "settings"));
    EXPECT_TRUE(wait_for("ready", 1, "tutorial"));
    EXPECT_TRUE(reports("boot", "main").empty());
}

}  // namespace
}  // namespace gyrolune::testing
