// Global-shortcut service for the core's tests: records registrations and calls, refuses the
// combinations the test names, and delivers presses the test injects.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/global_shortcut.h"

namespace gyrolune::platform {

struct ShortcutCall {
    std::string op;  // "register" or "unregister"
    Accelerator accelerator;
    bool succeeded = false;
    bool operator==(const ShortcutCall&) const = default;
};

class FakeGlobalShortcut : public GlobalShortcut {
  public:
    void set_handler(ShortcutHandler handler) override;
    Status register_shortcut(const Accelerator& accelerator) override;
    Status unregister_shortcut(const Accelerator& accelerator) override;
    bool is_registered(const Accelerator& accelerator) override;
    ShortcutRoute route() override { return route_as; }
    std::string chosen_trigger() override { return trigger_as; }

    // What route() and chosen_trigger() answer.
    ShortcutRoute route_as = ShortcutRoute::grab;
    std::string trigger_as;

    // Registering `accelerator` fails with `text` (as when another client holds it) until allowed
    // again.
    void refuse(const Accelerator& accelerator,
                std::string text = "the shortcut is held by another application");
    void allow(const Accelerator& accelerator);
    // The next `count` registrations fail with `text`, whatever the combination.
    void fail_next_registrations(int count,
                                 std::string text = "the shortcut could not be registered");
    // The next `count` unregistrations fail with `text`.
    void fail_next_unregistrations(int count,
                                   std::string text = "the shortcut could not be unregistered");

    // Delivers a key event to the handler, as the service would on the main thread. Returns false
    // (and delivers nothing) when the combination is not registered.
    bool press(const Accelerator& accelerator, KeyState state = KeyState::pressed,
               unsigned long time = 0);

    std::vector<Accelerator> registered() const;
    std::vector<ShortcutCall> calls() const;
    void clear_calls();
    bool has_handler() const;

  private:
    mutable std::mutex mu_;
    ShortcutHandler handler_;
    std::vector<Accelerator> registered_;
    std::vector<std::pair<Accelerator, std::string>> refused_;
    int fail_register_ = 0, fail_unregister_ = 0;
    std::string fail_register_text_, fail_unregister_text_;
    std::vector<ShortcutCall> calls_;
};

}  // namespace gyrolune::platform
