// A screenshot in a compositor with wlroots' screen copying (sway, headless): the region slurp
// prints is what grim is told to save, and how either ends decides the capture. slurp and grim are
// scripts on a search path of the test's own; the compositor is real, since only it says whether
// grim can work there. Without tests/wayland/services.sh every test is skipped.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../../support/temp_dir.h"
#include "platform/linux/session/session_parts.h"
#include "platform/linux/system/system_parts.h"

namespace gyrolune::platform::linux_session {
namespace {

namespace fs = std::filesystem;
using Kind = CaptureOutcome::Kind;

class CaptureRegion : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("SWAY_MARKS")) GTEST_SKIP() << "run under tests/wayland/services.sh";
        bin_ = folder_.root() / "bin";
        fs::create_directories(bin_);
        saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", bin_.c_str(), 1);
        tools_ = linux_system::make_tool_runner();
    }
    void TearDown() override {
        if (tools_) ::setenv("PATH", saved_path_.c_str(), 1);
    }

    // A script that appends its arguments, one a line, to `{name}.args`, then runs `body`.
    void script(const std::string& name, const std::string& body) {
        const fs::path p = bin_ / name;
        std::ofstream(p) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '"
                         << (folder_.root() / (name + ".args")).string() << "'\n"
                         << body << "\n";
        ::chmod(p.c_str(), 0755);
    }
    std::string args_of(const std::string& name) {
        std::ifstream in(folder_.root() / (name + ".args"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string pictures() const { return (folder_.root() / "图片").string(); }

    testing::TempDir folder_{"capture-region"};
    fs::path bin_;
    std::string saved_path_;
    std::unique_ptr<ToolRunner> tools_;
};

TEST_F(CaptureRegion, GrimSavesTheRegionSlurpPrinted) {
    script("maim", "exit 0");  // an X11 tool: never here
    script("grim", "exit 0");
    EXPECT_TRUE(installed_capture_tools().empty()) << "grim without slurp picks nothing";
    script("slurp", "echo '10,20 300x200'");
    script("grim", ": > \"$3\"");
    auto shot = capture_with_tools(*tools_, pictures());
    ASSERT_EQ(shot.kind, Kind::saved) << shot.text;
    EXPECT_EQ(fs::path(shot.text).parent_path(), fs::path(pictures()));
    EXPECT_TRUE(fs::exists(shot.text));
    EXPECT_EQ(args_of("grim"), "-g\n10,20 300x200\n" + shot.text + "\n") << "the region, one word";
    EXPECT_EQ(args_of("maim"), "");
}

TEST_F(CaptureRegion, HowSlurpOrGrimEndsDecidesTheCapture) {
    struct Case {
        const char* name;
        const char* slurp;
        const char* grim;
        Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"Escape in slurp", "echo 'selection cancelled' >&2; exit 1", "exit 0", Kind::cancelled,
         "slurp: selection cancelled"},
        {"no region printed", "exit 0", "exit 0", Kind::cancelled, "slurp: no region"},
        {"slurp broke", "kill -11 $$", "exit 0", Kind::failed, "slurp: killed by signal 11"},
        {"grim refused", "echo '1,1 5x5'",
         "echo 'compositor does not support the screencopy protocol' >&2; exit 1", Kind::failed,
         "grim: compositor does not support the screencopy protocol"},
        {"grim saved nothing", "echo '1,1 5x5'", "exit 0", Kind::cancelled, "grim: nothing saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(bin_);
        fs::create_directories(bin_);
        fs::remove(folder_.root() / "grim.args");
        script("slurp", c.slurp);
        script("grim", c.grim);
        auto shot = capture_with_tools(*tools_, pictures());
        EXPECT_EQ(shot.kind, c.kind) << shot.text;
        EXPECT_EQ(shot.text, c.text);
        if (std::string_view(c.name).starts_with("grim")) continue;
        EXPECT_EQ(args_of("grim"), "") << "no picture without a region";
    }
}

}  // namespace
}  // namespace gyrolune::platform::linux_session
