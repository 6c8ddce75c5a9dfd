// The monitor under the pointer, fitting a window to a monitor, and the summon position.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/surfaces_app.h"
#include "surfaces/monitors.h"
#include "surfaces/summon.h"

namespace gyrolune::surfaces {
namespace {

using platform::Monitor;
using platform::PhysicalPoint;
using platform::PhysicalSize;
using testing::SurfacesApp;

const Monitor kLeft{"left", {0, 0}, {1920, 1080}, 1.0};
const Monitor kRight{"right", {1920, 0}, {1280, 1024}, 1.0};

struct BoundaryCase {
    std::string what;
    std::optional<PhysicalPoint> pointer;  // none: unreadable
    std::vector<Monitor> monitors;
    bool current_fails;
    std::optional<std::string> expected;  // the chosen monitor's name
};

TEST(CursorMonitor, LeftAndTopEdgesBelongToTheMonitorAndEveryFallbackInOrder) {
    const std::vector<BoundaryCase> cases = {
        {"top-left corner", PhysicalPoint{0, 0}, {kLeft, kRight}, false, "left"},
        {"last column of the left monitor",
         PhysicalPoint{1919, 500},
         {kLeft, kRight},
         false,
         "left"},
        {"left edge of the right monitor",
         PhysicalPoint{1920, 500},
         {kLeft, kRight},
         false,
         "right"},
        {"right edge of the right monitor: the window's monitor",
         PhysicalPoint{3200, 500},
         {kLeft, kRight},
         false,
         "left"},
        {"bottom edge of the right monitor",
         PhysicalPoint{2000, 1024},
         {kLeft, kRight},
         false,
         "left"},
        {"bottom edge of the left monitor",
         PhysicalPoint{100, 1080},
         {kLeft, kRight},
         false,
         "left"},
        {"first monitor in list order wins an overlap",
         PhysicalPoint{1950, 10},
         {kRight, Monitor{"overlap", {1900, 0}, {500, 500}, 1.0}},
         false,
         "right"},
        {"pointer unreadable: the window's monitor", std::nullopt, {kLeft, kRight}, false, "left"},
        {"nothing under the pointer and no current monitor: the primary",
         PhysicalPoint{-5, -5},
         {kRight, kLeft},
         true,
         "right"},
        {"no monitors at all", PhysicalPoint{10, 10}, {}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SurfacesApp t;
        t.host().set_monitors(c.monitors);
        t.host().set_cursor(c.pointer);
        t.window("main").position = {10, 10};
        if (c.current_fails) t.host().fail_operation("main", "current_monitor", "no monitor");
        const auto found = cursor_monitor(t.host(), "main");
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(found->name, *c.expected);
        }
    }
}

int count_ops(const std::vector<platform::WindowCall>& calls, std::string_view op) {
    int n = 0;
    for (const auto& c : calls) n += c.op == op;
    return n;
}

TEST(FitWindowTo, SendsOnlyTheGeometryThatDiffers) {
    SurfacesApp t;
    t.window("main").position = {0, 0};
    t.window("main").size = {800, 600};
    t.window("main").frame = {0, 28};  // the outer size differs; the page's size is what counts

    fit_window_to(t.host(), "main", kRight);
    EXPECT_EQ(t.host().calls_to("main"),
              (std::vector<platform::WindowCall>{{"main", "outer_position", ""},
                                                 {"main", "set_position", "1920,0"},
                                                 {"main", "inner_size", ""},
                                                 {"main", "set_size", "1280x1024"}}));

    t.host().clear_records();
    fit_window_to(t.host(), "main", kRight);
    EXPECT_EQ(count_ops(t.host().calls(), "set_position") + count_ops(t.host().calls(), "set_size"),
              0)
        << "already fitted: no geometry change";

    t.host().clear_records();
    t.window("main").position = {5, 0};
    fit_window_to(t.host(), "main", kRight);
    EXPECT_EQ(count_ops(t.host().calls(), "set_position"), 1);
    EXPECT_EQ(count_ops(t.host().calls(), "set_size"), 0);

    // Geometry that cannot be read is sent; failures to set are ignored.
    t.host().clear_records();
    t.host().fail_operation("main", "outer_position", "no");
    t.host().fail_operation("main", "inner_size", "no");
    t.host().fail_operation("main", "set_position", "no");
    fit_window_to(t.host(), "main", kRight);
    EXPECT_EQ(count_ops(t.host().calls(), "set_position"), 1);
    EXPECT_EQ(count_ops(t.host().calls(), "set_size"), 1);
}

struct SummonCase {
    std::string what;
    std::vector<Monitor> monitors;
    PhysicalPoint window_at;
    std::optional<PhysicalPoint> pointer;
    std::optional<app::LogicalPoint> anchor;
    SummonPoint expected;
};

TEST(SummonPos, ConvertsToTheViewportOfTheWindowsMonitor) {
    const Monitor secondary{"secondary", {-1440, 0}, {1440, 900}, 1.0};
    const Monitor primary{"primary", {0, 0}, {1920, 1080}, 1.0};
    const Monitor retina{"retina", {0, 0}, {2880, 1800}, 2.0};
    const Monitor retina_right{"retina-right", {2880, 0}, {2880, 1800}, 2.0};
    const std::vector<SummonCase> cases = {
        {"secondary monitor at negative x",
         {primary, secondary},
         {-1440, 0},
         PhysicalPoint{-1000, 300},
         std::nullopt,
         {440, 300}},
        {"an anchor is already in global points",
         {primary},
         {0, 0},
         PhysicalPoint{5, 5},
         app::LogicalPoint{250.5, 900},
         {250.5, 900}},
        {"an anchor on the secondary monitor",
         {primary, secondary},
         {-1440, 0},
         std::nullopt,
         app::LogicalPoint{-1000.25, 10},
         {439.75, 10}},
        {"scale factor 2", {retina}, {0, 0}, PhysicalPoint{1600, 1200}, std::nullopt, {800, 600}},
        {"scale factor 2, second monitor",
         {retina, retina_right},
         {2880, 0},
         PhysicalPoint{3000, 100},
         std::nullopt,
         {60, 50}},
        {"pointer unreadable",
         {primary, secondary},
         {-1440, 0},
         std::nullopt,
         std::nullopt,
         {-1, -1}},
        {"no monitors: origin 0 and scale 1",
         {},
         {0, 0},
         PhysicalPoint{30, 40},
         std::nullopt,
         {30, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SurfacesApp t;
        t.host().set_monitors(c.monitors);
        t.window("main").position = c.window_at;
        t.host().set_cursor(c.pointer);
        t.state.summon_anchor.set(c.anchor);
        EXPECT_EQ(summon_pos(t.host(), "main", t.state.summon_anchor), c.expected);
        EXPECT_EQ(t.state.summon_anchor.get(), std::nullopt);
    }
}

TEST(SummonPos, TheCommandTakesTheAnchorOnceThenAnswersThePointer) {
    SurfacesApp t;
    t.host().set_cursor(PhysicalPoint{640, 480});
    t.state.summon_anchor.set(app::LogicalPoint{250.5, 900});
    auto first = t.call("summon_pos");
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value(), "[250.5,900.0]");
    auto second = t.call("summon_pos");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), "[640.0,480.0]");
    t.host().set_cursor(std::nullopt);
    EXPECT_EQ(t.call("summon_pos").value(), "[-1.0,-1.0]");
}

TEST(SummonPos, AnAnchorIsTakenExactlyOnceWhenCallsRace) {
    for (int round = 0; round < 20; ++round) {
        SurfacesApp t;
        t.host().set_cursor(PhysicalPoint{10, 20});
        t.state.summon_anchor.set(app::LogicalPoint{700, 800});
        constexpr int kThreads = 8;
        std::atomic<int> ready{0};
        std::atomic<int> anchored{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) std::this_thread::yield();
                if (summon_pos(t.host(), "main", t.state.summon_anchor) == SummonPoint{700, 800})
                    anchored.fetch_add(1);
            });
        }
        for (auto& th : threads) th.join();
        ASSERT_EQ(anchored.load(), 1) << "round " << round;
    }
}

}  // namespace
}  // namespace gyrolune::surfaces
