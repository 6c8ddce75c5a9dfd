// Reading what other clients put on windows: the frame extents a window manager tells, and the
// application ids and WM_CLASS an application's window carries.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/x11/window_properties.h"

namespace gyrolune::testing {
namespace {

using platform::linux_host::frame_extents_of;
using platform::linux_host::PropertyValue;
using platform::linux_host::window_hints_of;

TEST(WindowProperties, FrameExtentsAreFourBordersWithinAnXCoordinate) {
    const long usual[] = {4, 4, 24, 4};
    const long negative[] = {-1, 4, 24, 4};
    // Summed into the frame's size, these would overflow an int.
    const long huge[] = {2147483647L, 2147483647L, 0, 0};
    const long widest[] = {32767, 32767, 0, 0};
    struct Case {
        const char* what;
        PropertyValue value;
        bool read;
    } cases[] = {
        {"four cardinals", {true, 32, 4, usual}, true},
        {"the widest frame", {true, 32, 4, widest}, true},
        {"another type", {false, 32, 4, usual}, false},
        {"16-bit items", {true, 16, 4, usual}, false},
        {"three items", {true, 32, 3, usual}, false},
        {"no value", {true, 32, 4, nullptr}, false},
        {"a negative border", {true, 32, 4, negative}, false},
        {"a border past any screen", {true, 32, 4, huge}, false},
    };
    for (const Case& c : cases) {
        const auto read = frame_extents_of(c.value);
        EXPECT_EQ(read.has_value(), c.read) << c.what;
        if (read && c.value.items == usual) {
            EXPECT_TRUE(read->left == 4 && read->right == 4 && read->top == 24 &&
                        read->bottom == 4);
        }
    }
}

TEST(WindowProperties, HintsEndAtTheirNulAndWmClassSplitsInTwo) {
    using namespace std::string_literals;
    const auto hints = window_hints_of("org.gnome.Terminal\0junk"s, "org.kde.konsole"s,
                                       "gnome-terminal-server\0Gnome-terminal-server\0"s);
    EXPECT_EQ(hints.gtk_application_id, "org.gnome.Terminal");
    EXPECT_EQ(hints.kde_desktop_file, "org.kde.konsole");
    EXPECT_EQ(hints.wm_instance, "gnome-terminal-server");
    EXPECT_EQ(hints.wm_class, "Gnome-terminal-server");
    // A WM_CLASS without its second part, or with nothing at all.
    EXPECT_EQ(window_hints_of("", "", "xterm"s).wm_class, "");
    EXPECT_EQ(window_hints_of("", "", ""s).wm_instance, "");
}

}  // namespace
}  // namespace gyrolune::testing
