// The application context check at start, and the semantic version it relies on.
#include <gtest/gtest.h>

#include "shell/context.h"
#include "shell/start.h"
#include "support/log_env.h"
#include "support/shell_app.h"
#include "util/semver.h"

namespace gyrolune::shell {
namespace {

platform::Manifest good_manifest() {
    static const platform::PageAsset assets[] = {{"/index.html", "x"}, {"/app.js", "y"}};
    platform::Manifest m = testing::test_manifest();
    for (const char* label : {"main", "settings", "tutorial"}) {
        platform::WindowDefinition w;
        w.label = label;
        m.windows.push_back(w);
    }
    m.assets = assets;
    m.asset_count = 2;
    return m;
}

TEST(StartContext, ChecksWhatTheRestOfTheProgramTakesForGranted) {
    struct Case {
        const char* what;
        std::function<void(platform::Manifest&)> change;
        std::string error;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {"the manifest as built", [](platform::Manifest&) {}, ""},
        {"version not semantic", [](platform::Manifest& m) { m.version = "0.1"; },
         "the version \"0.1\" is not a semantic version"},
        {"windows out of order",
         [](platform::Manifest& m) { std::swap(m.windows[0], m.windows[1]); },
         "the windows must be main, settings and tutorial, in that order"},
        {"a window missing", [](platform::Manifest& m) { m.windows.pop_back(); },
         "the windows must be main, settings and tutorial, in that order"},
        {"no entry page", [](platform::Manifest& m) { m.asset_count = 0; },
         "the embedded page has no /index.html"},
    };
    for (const Case& c : cases) {
        platform::Manifest m = good_manifest();
        c.change(m);
        const auto r = check_context(m);
        EXPECT_EQ(r.ok() ? std::string() : r.error(), c.error) << c.what;
    }
}

TEST(StartContext, SemanticVersionsAreReadExactlyAndWrittenBack) {
    struct Case {
        std::string text;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"0.1.0", true},
        {"1.2.3-beta.1", true},
        {"1.2.3+build.5", true},
        {"1.2.3-rc.1+exp.sha.5114f85", true},
        {"10.20.30", true},
        {"1.0.0-0A.is.legal", true},
        {"0.1", false},
        {"v0.1.0", false},
        {"01.1.0", false},
        {"1.2.3-01", false},
        {"1.2.3-", false},
        {"1.2.3+", false},
        {"1.2.3-a..b", false},
        {" 1.2.3", false},
        {"1.2.3.4", false},
        {"1.2.x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const auto v = util::parse_semver(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v) {
            EXPECT_EQ(util::to_string(*v), c.text);
        }
    }
    EXPECT_EQ(util::parse_semver("1.2.3-rc.1+b7"), (util::SemVer{1, 2, 3, "rc.1", "b7"}));
}

TEST(StartContext, AppVersionAnswersTheManifestsVersion) {
    testing::ShellApp shell;
    shell.manifest.version = "2.0.1-rc.2+b9";
    EXPECT_EQ(shell.call("app_version").value(), "\"2.0.1-rc.2+b9\"");
}

TEST(StartContext, TheExitHookGetsTheCodeBeforeTheRecordsGo) {
    struct Case {
        const char* what;
        bool fail_context;
        int code;
    };
    for (const Case& c :
         std::vector<Case>{{"orderly quit", false, 0}, {"context fails", true, 101}}) {
        testing::TempHome home;
        Startup startup;
        startup.build_context = [&] {
            return c.fail_context ? Result<platform::Manifest>(fail("broken"))
                                  : Result<platform::Manifest>(good_manifest());
        };
        startup.build_application =
            [](const platform::Manifest& m) -> Result<std::unique_ptr<platform::Application>> {
            return std::unique_ptr<platform::Application>(
                std::make_unique<platform::FakeApplication>(m));
        };
        startup.setup = [](app::AppHandle& app) {
            app.host().exit(0);
            return ok_status();
        };
        startup.register_commands = [](app::CommandTable&) {};
        startup.toggle_overlay = [](app::AppHandle&, unsigned long) {};
        startup.on_menu_event = [](app::AppHandle&, const std::string&) {};
        startup.on_window_close = [](app::AppHandle&, const std::string&) {};
        startup.on_reopen = [](app::AppHandle&) {};
        std::vector<int> exits;
        startup.exit_process = [&](int code) { exits.push_back(code); };
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run_gyrolune(startup), c.code) << c.what;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(exits, std::vector<int>{c.code}) << c.what;
    }
}

}  // namespace
}  // namespace gyrolune::shell
