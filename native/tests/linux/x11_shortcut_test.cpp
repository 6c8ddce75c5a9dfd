// The X11 global shortcut against a real server: presses from XTest reach the handler once, a held
// key toggles once, NumLock does not matter, and a combination held by another client is refused
// with nothing of it left grabbed.
#include "platform/linux/base/x11.h"
// after x11.h
#include <gtest/gtest.h>

#include "linux_test_support.h"
#include "platform/linux/input/x11_global_shortcut.h"
#include "platform/linux/x11/xkb_key_names.h"

namespace gyrolune::testing {
namespace {

using platform::Accelerator;
using platform::KeyState;
using platform::linux_host::X11GlobalShortcut;

struct Delivered {
    Accelerator accelerator;
    KeyState state;
    unsigned long time;
};

// Another X client: it types through XTest and can hold grabs of its own.
class OtherClient {
  public:
    OtherClient() : d_(XOpenDisplay(nullptr)) {}
    ~OtherClient() {
        if (d_) XCloseDisplay(d_);
    }
    Display* display() const { return d_; }
    KeyCode code(KeySym sym) const { return XKeysymToKeycode(d_, sym); }
    void key(KeyCode kc, bool down) {
        XTestFakeKeyEvent(d_, kc, down ? True : False, 0);
        XSync(d_, False);
    }
    // Presses the modifiers, taps the key, releases the modifiers.
    void chord(std::vector<KeySym> modifiers, KeyCode kc) {
        for (KeySym m : modifiers) key(code(m), true);
        key(kc, true);
        key(kc, false);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) key(code(*it), false);
    }
    // True when the grab was granted.
    bool grab(KeyCode kc, unsigned modifiers) {
        error_ = 0;
        XErrorHandler previous = XSetErrorHandler(&OtherClient::on_error);
        XGrabKey(d_, kc, modifiers, DefaultRootWindow(d_), False, GrabModeAsync, GrabModeAsync);
        XSync(d_, False);
        XSetErrorHandler(previous);
        return error_ == 0;
    }
    void ungrab(KeyCode kc, unsigned modifiers) {
        XUngrabKey(d_, kc, modifiers, DefaultRootWindow(d_));
        XSync(d_, False);
    }

  private:
    static int on_error(Display*, XErrorEvent* e) {
        error_ = e->error_code;
        return 0;
    }
    static inline int error_ = 0;
    Display* d_;
};

unsigned mask_of(Display* d, KeySym sym) {
    XModifierKeymap* map = XGetModifierMapping(d);
    unsigned mask = 0;
    KeyCode kc = XKeysymToKeycode(d, sym);
    for (int row = 0; row < 8 && !mask; ++row)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[row * map->max_keypermod + k] == kc) mask = 1u << row;
    XFreeModifiermap(map);
    return mask;
}

class X11ShortcutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!g_getenv("DISPLAY") || !*g_getenv("DISPLAY")) GTEST_SKIP() << "no display";
        auto opened = X11GlobalShortcut::open();
        ASSERT_TRUE(opened.ok()) << opened.error();
        service_ = std::move(opened).value();
        service_->set_handler([this](const Accelerator& a, KeyState s, unsigned long t) {
            delivered_.push_back({a, s, t});
        });
        ASSERT_NE(other_.display(), nullptr);
        d_key_ = *platform::linux_host::keycode_for_key_name(other_.display(), "AC03");
    }

    // Lets the service read what the server sent.
    void settle(std::chrono::milliseconds d = std::chrono::milliseconds(150)) { spin_for(d); }

    int count(KeyState s) const {
        int n = 0;
        for (const auto& e : delivered_) n += e.state == s;
        return n;
    }

    const Accelerator super_shift_d_{.shift = true, .super = true, .code = "KeyD"};
    std::unique_ptr<X11GlobalShortcut> service_;
    std::vector<Delivered> delivered_;
    OtherClient other_;
    KeyCode d_key_ = 0;
};

TEST_F(X11ShortcutTest, APressReachesTheHandlerOnceWithItsTime) {
    ASSERT_TRUE(service_->register_shortcut(super_shift_d_).ok());
    EXPECT_TRUE(service_->is_registered(super_shift_d_));
    other_.chord({XK_Super_L, XK_Shift_L}, d_key_);
    ASSERT_TRUE(
        spin_until([&] { return count(KeyState::released) == 1; }, std::chrono::seconds(5)));
    ASSERT_EQ(delivered_.size(), 2u);
    EXPECT_EQ(delivered_[0].state, KeyState::pressed);
    EXPECT_EQ(delivered_[0].accelerator, super_shift_d_);
    EXPECT_NE(delivered_[0].time, 0u);

    // Without the modifiers, or with another one, the key is not the shortcut.
    delivered_.clear();
    other_.chord({XK_Shift_L}, d_key_);
    other_.chord({XK_Super_L, XK_Shift_L, XK_Control_L}, d_key_);
    settle();
    EXPECT_TRUE(delivered_.empty());

    ASSERT_TRUE(service_->unregister_shortcut(super_shift_d_).ok());
    other_.chord({XK_Super_L, XK_Shift_L}, d_key_);
    settle();
    EXPECT_TRUE(delivered_.empty());
    EXPECT_TRUE(other_.grab(d_key_, ShiftMask | mask_of(other_.display(), XK_Super_L)))
        << "nothing of the shortcut stays grabbed";
}

TEST_F(X11ShortcutTest, AHeldKeyDeliversOnePress) {
    EXPECT_TRUE(service_->detectable_auto_repeat());
    ASSERT_TRUE(service_->register_shortcut(super_shift_d_).ok());
    other_.key(other_.code(XK_Super_L), true);
    other_.key(other_.code(XK_Shift_L), true);
    other_.key(d_key_, true);
    settle(std::chrono::milliseconds(1200));  // well past the auto-repeat delay
    other_.key(d_key_, false);
    other_.key(other_.code(XK_Shift_L), false);
    other_.key(other_.code(XK_Super_L), false);
    settle();
    EXPECT_EQ(count(KeyState::pressed), 1);
    EXPECT_EQ(count(KeyState::released), 1);
}

TEST_F(X11ShortcutTest, TheShortcutFiresWithNumLockAndCapsLockOn) {
    const Accelerator control_alt_space{.control = true, .alt = true, .code = "Space"};
    ASSERT_TRUE(service_->register_shortcut(control_alt_space).ok());
    const KeyCode space = *platform::linux_host::keycode_for_key_name(other_.display(), "SPCE");
    for (KeySym lock : {XK_Num_Lock, XK_Caps_Lock}) {
        other_.key(other_.code(lock), true);  // toggles the lock on
        other_.key(other_.code(lock), false);
        delivered_.clear();
        other_.chord({XK_Control_L, XK_Alt_L}, space);
        EXPECT_TRUE(
            spin_until([&] { return count(KeyState::pressed) == 1; }, std::chrono::seconds(5)))
            << XKeysymToString(lock);
        other_.key(other_.code(lock), true);  // and off again
        other_.key(other_.code(lock), false);
    }
}

TEST_F(X11ShortcutTest, ACombinationHeldByAnotherClientIsRefusedAndRolledBack) {
    const unsigned super = mask_of(other_.display(), XK_Super_L);
    const unsigned num_lock = mask_of(other_.display(), XK_Num_Lock);
    ASSERT_NE(num_lock, 0u);
    // The other client holds only the Num Lock variant: the plain ones would be granted to us.
    ASSERT_TRUE(other_.grab(d_key_, ShiftMask | super | num_lock));
    auto refused = service_->register_shortcut(super_shift_d_);
    ASSERT_FALSE(refused.ok());
    // The combination alone: the settings' refusal ("快捷键已被其他应用占用：…") says who holds
    // it, once.
    EXPECT_EQ(refused.error(), "Shift+Super+D");
    EXPECT_FALSE(service_->is_registered(super_shift_d_));
    EXPECT_TRUE(other_.grab(d_key_, ShiftMask | super))
        << "the variants taken before the refusal were given back";
    EXPECT_TRUE(other_.grab(d_key_, ShiftMask | super | LockMask));
    other_.ungrab(d_key_, ShiftMask | super);
    other_.ungrab(d_key_, ShiftMask | super | LockMask);

    // The old shortcut still works after a refused new one.
    const Accelerator old_one{.control = true, .alt = true, .code = "KeyK"};
    ASSERT_TRUE(service_->register_shortcut(old_one).ok());
    ASSERT_FALSE(service_->register_shortcut(super_shift_d_).ok());
    other_.chord({XK_Control_L, XK_Alt_L},
                 *platform::linux_host::keycode_for_key_name(other_.display(), "AC08"));
    EXPECT_TRUE(spin_until([&] { return count(KeyState::pressed) == 1; }, std::chrono::seconds(5)));
    other_.ungrab(d_key_, ShiftMask | super | num_lock);
    EXPECT_TRUE(service_->register_shortcut(super_shift_d_).ok())
        << "free again once the other client lets go";
}

TEST_F(X11ShortcutTest, TheKeyIsFoundByPositionWhateverItsSymbol) {
    Display* d = other_.display();
    // Put another symbol on the key of D (as a different layout would) for the duration of the
    // test.
    int per = 0;
    KeySym* saved = XGetKeyboardMapping(d, d_key_, 1, &per);
    std::vector<KeySym> restore(saved, saved + per);
    XFree(saved);
    std::vector<KeySym> q(per, NoSymbol);
    q[0] = XK_q;
    if (per > 1) q[1] = XK_Q;
    XChangeKeyboardMapping(d, d_key_, per, q.data(), 1);
    XSync(d, False);
    settle();

    ASSERT_TRUE(service_->register_shortcut(super_shift_d_).ok());
    other_.chord({XK_Super_L, XK_Shift_L}, d_key_);
    EXPECT_TRUE(spin_until([&] { return count(KeyState::pressed) == 1; }, std::chrono::seconds(5)));

    XChangeKeyboardMapping(d, d_key_, per, restore.data(), 1);
    XSync(d, False);
}

TEST(XkbKeyNames, NameEveryKeyOfTheGrammar) {
    using platform::linux_host::xkb_key_name;
    struct Case {
        const char* code;
        const char* name;
    } cases[] = {
        {"KeyA", "AC01"},      {"KeyQ", "AD01"},   {"KeyZ", "AB01"},       {"KeyM", "AB07"},
        {"Digit1", "AE01"},    {"Digit0", "AE10"}, {"Minus", "AE11"},      {"Equal", "AE12"},
        {"Space", "SPCE"},     {"Enter", "RTRN"},  {"Tab", "TAB"},         {"F1", "FK01"},
        {"F12", "FK12"},       {"F20", "FK20"},    {"ArrowRight", "RGHT"}, {"Backquote", "TLDE"},
        {"Backslash", "BKSL"}, {"Slash", "AB10"},  {"Quote", "AC11"}};
    for (const auto& c : cases) EXPECT_EQ(xkb_key_name(c.code).value_or("-"), c.name) << c.code;
    for (const char* bad : {"F0", "F21", "F05", "Escape", "keya", ""})
        EXPECT_FALSE(xkb_key_name(bad)) << bad;
    // All 26 letters and 10 digits have a key.
    for (char c = 'A'; c <= 'Z'; ++c) EXPECT_TRUE(xkb_key_name(std::string("Key") + c)) << c;
    for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(xkb_key_name(std::string("Digit") + c)) << c;
}

TEST_F(X11ShortcutTest, UnknownKeysAndMissingModifiersAreRefused) {
    EXPECT_EQ(service_->register_shortcut({.control = true, .code = "Escape"}).error(),
              "不认识的按键：Escape");
    EXPECT_FALSE(service_->register_shortcut({.code = "KeyD"}).ok());
    EXPECT_FALSE(service_->unregister_shortcut(super_shift_d_).ok());
}

}  // namespace
}  // namespace gyrolune::testing
