// Monitors come from XRandR itself, so monitors without an output of their own (as made with
// XRRSetMonitor, which GDK leaves out) are listed too, and the pointer is found on them.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include "linux_test_support.h"
#include "platform/linux/x11/x11_monitors.h"

namespace gyrolune::testing {
namespace {

using platform::linux_host::list_monitors;
using platform::linux_host::monitor_for_rect;
using platform::linux_host::pointer_position;

class VirtualMonitors : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (!display_) GTEST_SKIP() << "no display";
        root_ = DefaultRootWindow(display_);
        add("GL-LEFT", 0, 0, 960, 1080, true);
        add("GL-RIGHT", 960, 0, 960, 1080, false);
        XSync(display_, False);
    }
    void TearDown() override {
        if (!display_) return;
        for (Atom a : added_) XRRDeleteMonitor(display_, root_, a);
        XSync(display_, False);
        XCloseDisplay(display_);
    }
    void add(const char* name, int x, int y, int w, int h, bool primary) {
        XRRMonitorInfo* m = XRRAllocateMonitor(display_, 0);
        m->name = XInternAtom(display_, name, False);
        m->primary = primary;
        m->automatic = False;
        m->x = x;
        m->y = y;
        m->width = w;
        m->height = h;
        m->mwidth = w / 4;
        m->mheight = h / 4;
        XRRSetMonitor(display_, root_, m);
        XRRFreeMonitors(m);
        added_.push_back(XInternAtom(display_, name, False));
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    std::vector<Atom> added_;
};

TEST_F(VirtualMonitors, AreListedWithTheirGeometryAndThePrimaryOne) {
    auto list = list_monitors(display_, 1.0);
    std::vector<std::string> names;
    for (const auto& m : list.monitors) names.push_back(m.name);
    auto find = [&](const std::string& n) -> const platform::Monitor* {
        for (const auto& m : list.monitors)
            if (m.name == n) return &m;
        return nullptr;
    };
    const platform::Monitor* left = find("GL-LEFT");
    const platform::Monitor* right = find("GL-RIGHT");
    ASSERT_TRUE(left && right) << ::testing::PrintToString(names);
    EXPECT_EQ(right->position, (platform::PhysicalPoint{960, 0}));
    EXPECT_EQ(right->size, (platform::PhysicalSize{960, 1080}));
    ASSERT_GE(list.primary, 0);
    EXPECT_EQ(list.monitors[list.primary].name, "GL-LEFT");

    XWarpPointer(display_, 0, root_, 0, 0, 0, 0, 1500, 300);
    XSync(display_, False);
    auto pointer = pointer_position(display_);
    ASSERT_TRUE(pointer.ok());
    EXPECT_EQ(pointer.value(), (platform::PhysicalPoint{1500, 300}));
    auto under = monitor_for_rect(list.monitors, pointer.value(), {1, 1});
    ASSERT_TRUE(under);
    EXPECT_EQ(under->name, "GL-RIGHT");
}

TEST(MonitorForRect, TakesTheCentreThenTheLargestOverlap) {
    const std::vector<platform::Monitor> two = {{"a", {0, 0}, {100, 100}, 1},
                                                {"b", {100, 0}, {100, 100}, 1}};
    struct Case {
        platform::PhysicalPoint position;
        platform::PhysicalSize size;
        const char* expected;  // nullptr: none
    } cases[] = {
        {{60, 10}, {60, 20}, "a"},     // centre 90: a, though most of it is on b
        {{80, 10}, {60, 20}, "b"},     // centre 110
        {{100, 0}, {1, 1}, "b"},       // the left edge belongs to the monitor
        {{150, 50}, {100, 100}, "b"},  // centre (200, 100) outside both; overlaps b
        {{-90, 50}, {100, 100}, "a"},  // centre (-40, 100) outside; overlaps a
        {{500, 500}, {10, 10}, nullptr},
    };
    for (const auto& c : cases) {
        auto m = monitor_for_rect(two, c.position, c.size);
        if (!c.expected) {
            EXPECT_FALSE(m) << c.position.x << "," << c.position.y;
            continue;
        }
        ASSERT_TRUE(m) << c.position.x << "," << c.position.y;
        EXPECT_EQ(m->name, c.expected) << c.position.x << "," << c.position.y;
    }
}

}  // namespace
}  // namespace gyrolune::testing
