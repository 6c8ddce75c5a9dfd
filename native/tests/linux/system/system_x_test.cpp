// Key posting, held modifiers, brightness, the front application and activation, on the display
// tools/with-display provides (Xvfb with openbox), against the test X client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "actions/key_combo.h"
#include "platform/clock.h"
#include "system/front.h"
#include "system_rig.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Status

namespace gyrolune::testing_rig {
namespace {

using namespace std::chrono_literals;

const std::string kOwnId = system::own_desktop_id("org.gyrolune.GyroLune");

// One window of the test X client, up and focused.
class Probe {
  public:
    Probe(const std::string& wm_class, const std::string& gtk_id = "")
        : child_(argv(wm_class, gtk_id)) {
        auto first = child_.next_line();
        window_ok = first && first->starts_with("window ");
        focused = window_ok && child_.wait_line("focus in");
    }
    Child& child() { return child_; }
    bool window_ok = false;
    bool focused = false;

  private:
    static std::vector<std::string> argv(const std::string& wm_class, const std::string& gtk_id) {
        std::vector<std::string> a{GYROLUNE_TEST_X_CLIENT, "--class", wm_class};
        if (!gtk_id.empty()) a.insert(a.end(), {"--gtk-id", gtk_id});
        return a;
    }
    Child child_;
};

class SystemX : public testing::Test {
  protected:
    platform::Keys& keys() { return rig().system->keys(); }
    platform::FrontApp& front() { return rig().system->front_app(); }

    static custom_action::KeyCombo combo(const char* text) {
        auto c = custom_action::KeyCombo::parse(text);
        EXPECT_TRUE(c) << text;
        return c.value_or(custom_action::KeyCombo{});
    }
    // Every key line the probe reported, without focus changes.
    static std::vector<std::string> key_lines(Child& child) {
        std::vector<std::string> keys;
        for (auto& line : child.lines_until_quiet())
            if (line.starts_with("press ") || line.starts_with("release ")) keys.push_back(line);
        return keys;
    }
    static bool frontmost_is(platform::FrontApp& f, const std::string& id) {
        return wait_for([&] { return f.frontmost_bundle() == id; }, 3s);
    }
};

TEST_F(SystemX, PostsACombinationInCanonicalOrderAndReleasesInReverse) {
    Probe probe("gyrolune-keys,GyroluneKeys");
    ASSERT_TRUE(probe.focused);
    ASSERT_TRUE(keys().post_keys(combo("Shift + Control + C")).ok());
    EXPECT_EQ(
        key_lines(probe.child()),
        (std::vector<std::string>{"press 37 Control_L", "press 50 Shift_L", "press 54 c",
                                  "release 54 c", "release 50 Shift_L", "release 37 Control_L"}));
    EXPECT_FALSE(keys().held_modifiers().any());  // nothing stays down
}

TEST_F(SystemX, PostsEveryModifierAndKeysTheMapLacks) {
    Probe probe("gyrolune-keys,GyroluneKeys");
    ASSERT_TRUE(probe.focused);
    struct Case {
        const char* combo;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"option+command+space",
         {"press 64 Alt_L", "press 133 Super_L", "press 65 space", "release 65 space",
          "release 133 Super_L", "release 64 Alt_L"}},
        {"return", {"press 36 Return", "release 36 Return"}},
        {"forwarddelete", {"press 119 Delete", "release 119 Delete"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combo);
        ASSERT_TRUE(keys().post_keys(combo(c.combo)).ok());
        EXPECT_EQ(key_lines(probe.child()), c.lines);
    }
    // F13 to F20 carry other symbols on the evdev map: they are posted by keysym.
    for (const char* f : {"f13", "f20"}) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(keys().post_keys(combo((std::string("command+") + f).c_str())).ok());
        auto lines = key_lines(probe.child());
        ASSERT_EQ(lines.size(), 4u);
        std::string sym = f[2] == '3' ? "F13" : "F20";
        EXPECT_EQ(lines[0], "press 133 Super_L");
        EXPECT_TRUE(lines[1].starts_with("press ") && lines[1].ends_with(" " + sym)) << lines[1];
        EXPECT_TRUE(lines[2].starts_with("release ") && lines[2].ends_with(" " + sym)) << lines[2];
        EXPECT_EQ(lines[3], "release 133 Super_L");
    }
    EXPECT_FALSE(keys().held_modifiers().any());
}

TEST_F(SystemX, KeysArePostedFromAWorkerThreadToo) {
    Probe probe("gyrolune-keys,GyroluneKeys");
    ASSERT_TRUE(probe.focused);
    gyrolune::Status posted = ok_status();
    std::thread worker([&] { posted = keys().post_keys(combo("command+v")); });
    worker.join();
    ASSERT_TRUE(posted.ok()) << posted.error();
    EXPECT_EQ(key_lines(probe.child()),
              (std::vector<std::string>{"press 133 Super_L", "press 55 v", "release 55 v",
                                        "release 133 Super_L"}));
}

TEST_F(SystemX, HeldModifiersAreReadFromTheKeyboard) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    struct Case {
        KeySym sym;
        platform::HeldModifiers held;
    };
    const Case cases[] = {
        {XK_Shift_L, {.shift = true}},
        {XK_Shift_R, {.shift = true}},
        {XK_Control_R, {.control = true}},
        {XK_Alt_L, {.option = true}},
        {XK_Super_L, {.command = true}},
        {XK_Num_Lock, {}},
        {XK_Caps_Lock, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(XKeysymToString(c.sym));
        KeyCode code = XKeysymToKeycode(d, c.sym);
        ASSERT_NE(code, 0);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XSync(d, False);
        EXPECT_EQ(keys().held_modifiers(), c.held);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XSync(d, False);
        EXPECT_EQ(keys().held_modifiers(), platform::HeldModifiers{});
        if (c.sym == XK_Num_Lock || c.sym == XK_Caps_Lock) {  // toggle the lock off again
            XTestFakeKeyEvent(d, code, True, CurrentTime);
            XTestFakeKeyEvent(d, code, False, CurrentTime);
            XSync(d, False);
        }
    }
    XCloseDisplay(d);
}

TEST_F(SystemX, BrightnessKeys) {
    Probe probe("gyrolune-keys,GyroluneKeys");
    ASSERT_TRUE(probe.focused);
    EXPECT_EQ(keys().press_brightness(true, {}).value(), "brightness");
    EXPECT_EQ(key_lines(probe.child()),
              (std::vector<std::string>{"press 233 XF86MonBrightnessUp",
                                        "release 233 XF86MonBrightnessUp"}));
    EXPECT_EQ(keys().press_brightness(false, {}).value(), "brightness");
    EXPECT_EQ(key_lines(probe.child()),
              (std::vector<std::string>{"press 232 XF86MonBrightnessDown",
                                        "release 232 XF86MonBrightnessDown"}));
}

TEST_F(SystemX, ResolvesTheFrontApplication) {
    struct Case {
        const char* wm_class;
        const char* gtk_id;
        const char* id;
    };
    const Case cases[] = {
        {"probe,Probe", "org.example.Probe", "org.example.Probe.desktop"},  // GTK application id
        {"xprobe,XProbeTwo", "", "probe-two.desktop"},                      // StartupWMClass
        {"someapp,SomeApp", "", "someapp.desktop"},                         // lower-cased class
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wm_class);
        Probe probe(c.wm_class, c.gtk_id);
        ASSERT_TRUE(probe.focused);
        EXPECT_TRUE(frontmost_is(front(), c.id)) << front().frontmost_bundle().value_or("(none)");
    }
}

TEST_F(SystemX, OwnWindowsAreNotTheFrontApplication) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    XClassHint hint{const_cast<char*>("gyrolune"), const_cast<char*>("GyroLune")};
    XSetClassHint(d, w, &hint);
    long pid = ::getpid();
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XMapWindow(d, w);
    XSync(d, False);
    Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    bool in_front = wait_for([&] {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        bool ours = XGetWindowProperty(d, DefaultRootWindow(d), active, 0, 1, False, XA_WINDOW,
                                       &type, &format, &n, &after, &data) == Success &&
                    n == 1 && *reinterpret_cast<Window*>(data) == w;
        if (data) XFree(data);
        return ours;
    });
    ASSERT_TRUE(in_front);
    EXPECT_EQ(front().frontmost_bundle(), std::nullopt);
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

TEST_F(SystemX, ActivatesARunningApplicationAndWaitsForIt) {
    Probe first("probe,Probe", "org.example.Probe");
    ASSERT_TRUE(first.focused);
    Probe second("xprobe,XProbeTwo");
    ASSERT_TRUE(second.focused);
    ASSERT_TRUE(frontmost_is(front(), "probe-two.desktop"));

    EXPECT_TRUE(front().activate("ORG.EXAMPLE.PROBE.DESKTOP"));  // ASCII case ignored
    EXPECT_TRUE(first.child().wait_line("focus in"));
    // The wait runs on a worker thread, as the key-posting thread does.
    bool arrived = false;
    std::thread worker([&] {
        arrived = system::wait_until_frontmost(front(), platform::system_clock(), kOwnId,
                                               "org.example.probe.desktop", 700ms);
    });
    worker.join();
    EXPECT_TRUE(arrived);

    EXPECT_FALSE(front().activate("org.example.NotRunning.desktop"));
    EXPECT_FALSE(
        system::wait_until_frontmost(front(), platform::system_clock(), kOwnId, kOwnId, 100ms));
}

}  // namespace
}  // namespace gyrolune::testing_rig
