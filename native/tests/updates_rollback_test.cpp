// The start marker's life in a real folder: the new image's confirmation and the guard's claim
// exclude each other, a claimed rollback puts the kept program back and leaves one notice that is
// told once, and a marker naming a program elsewhere moves nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "updates/install.h"
#include "updates/rollback.h"

namespace gyrolune::updates {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// An installation just swapped: the new program in place, the previous one and the marker in a
// staging folder beside it.
struct Swapped {
    explicit Swapped(std::string name = "gyrolune") {
        program = fs::canonical(dir.root()) / name;
        folder = program.parent_path() / ".gyrolune-update-AbC123";
        fs::create_directories(folder);
        TempDir::write(program, "new program");
        TempDir::write(folder / "previous", "previous program");
        marker = {program.string(), "0.1.0", "0.2.0"};
        const Status written = write_start_marker(folder.string(), marker);
        EXPECT_TRUE(written.ok()) << written.error();
    }
    std::vector<std::string> beside() const { return TempDir::entries(program.parent_path()); }

    TempDir dir{"rollback"};
    fs::path program, folder;
    StartMarker marker;
};

TEST(UpdateRollback, AClaimedRollbackPutsThePreviousProgramBackAndIsToldOnce) {
    Swapped s("gyrolune-0.1.0");
    EXPECT_TRUE(start_unconfirmed(s.folder.string()));
    auto claimed = claim_rollback(s.folder.string());
    ASSERT_TRUE(claimed.ok()) << claimed.error();
    EXPECT_EQ(claimed.value(), s.marker);
    EXPECT_FALSE(start_unconfirmed(s.folder.string())) << "claimed, it is no longer waiting";

    confirm_start(s.program.string());
    EXPECT_TRUE(fs::exists(s.folder / "previous")) << "a late confirmation leaves it to the guard";

    const Status back = put_previous_back(s.folder.string(), claimed.value(), "启动到一半就退出了");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(TempDir::read(s.program), "previous program");
    EXPECT_EQ(s.beside(),
              (std::vector<std::string>{".gyrolune-0.1.0.rolled-back", "gyrolune-0.1.0"}));

    const auto notice = take_rollback_notice(s.program.string());
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(*notice, (RollbackNotice{"0.2.0", "启动到一半就退出了"}));
    EXPECT_FALSE(take_rollback_notice(s.program.string()).has_value()) << "told only once";
    EXPECT_EQ(s.beside(), std::vector<std::string>{"gyrolune-0.1.0"});
}

TEST(UpdateRollback, AConfirmedStartCannotBeClaimedAndLeavesNothing) {
    Swapped s;
    TempDir::write(s.program.parent_path() / ".gyrolune-update-older/previous", "older");
    confirm_start(s.program.string());
    EXPECT_FALSE(claim_rollback(s.folder.string()).ok());
    EXPECT_EQ(s.beside(), std::vector<std::string>{"gyrolune"}) << "earlier leftovers go too";
    EXPECT_EQ(TempDir::read(s.program), "new program");
    EXPECT_FALSE(take_rollback_notice(s.program.string()).has_value());
}

TEST(UpdateRollback, MarkersThatCouldMoveTheWrongFileAreRefused) {
    Swapped s;
    StartMarker elsewhere = s.marker;
    elsewhere.program = (s.dir.root() / "other/gyrolune").string();
    ASSERT_TRUE(claim_rollback(s.folder.string()).ok());
    EXPECT_FALSE(put_previous_back(s.folder.string(), elsewhere, "x").ok());
    EXPECT_EQ(TempDir::read(s.folder / "previous"), "previous program") << "nothing moved";

    StartMarker two_lines = s.marker;
    two_lines.new_version = "0.2.0\n/etc/passwd";
    const Status refused = write_start_marker((s.dir.root() / "fresh").string(), two_lines);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "程序路径或版本号里有换行符");
}

}  // namespace
}  // namespace gyrolune::updates
