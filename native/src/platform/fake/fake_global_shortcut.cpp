#include "platform/fake/fake_global_shortcut.h"

#include <algorithm>

namespace gyrolune::platform {

void FakeGlobalShortcut::set_handler(ShortcutHandler handler) {
    std::lock_guard lock(mu_);
    handler_ = std::move(handler);
}

Status FakeGlobalShortcut::register_shortcut(const Accelerator& a) {
    std::lock_guard lock(mu_);
    auto record = [&](bool ok) { calls_.push_back({"register", a, ok}); };
    if (fail_register_ > 0) {
        --fail_register_;
        record(false);
        return fail(fail_register_text_);
    }
    // As on the real service: a bare key would take the key from every other application.
    if (!a.control && !a.alt && !a.shift && !a.super) {
        record(false);
        return fail("the shortcut has no modifier");
    }
    auto refused =
        std::find_if(refused_.begin(), refused_.end(), [&](const auto& r) { return r.first == a; });
    if (refused != refused_.end()) {
        record(false);
        return fail(refused->second);
    }
    // Registering a combination this application already holds keeps it, as the real service does.
    if (std::find(registered_.begin(), registered_.end(), a) == registered_.end())
        registered_.push_back(a);
    record(true);
    return ok_status();
}

Status FakeGlobalShortcut::unregister_shortcut(const Accelerator& a) {
    std::lock_guard lock(mu_);
    if (fail_unregister_ > 0) {
        --fail_unregister_;
        calls_.push_back({"unregister", a, false});
        return fail(fail_unregister_text_);
    }
    auto it = std::find(registered_.begin(), registered_.end(), a);
    if (it == registered_.end()) {
        calls_.push_back({"unregister", a, false});
        return fail("the shortcut is not registered");
    }
    registered_.erase(it);
    calls_.push_back({"unregister", a, true});
    return ok_status();
}

bool FakeGlobalShortcut::is_registered(const Accelerator& a) {
    std::lock_guard lock(mu_);
    return std::find(registered_.begin(), registered_.end(), a) != registered_.end();
}

void FakeGlobalShortcut::refuse(const Accelerator& a, std::string text) {
    std::lock_guard lock(mu_);
    refused_.emplace_back(a, std::move(text));
}

void FakeGlobalShortcut::allow(const Accelerator& a) {
    std::lock_guard lock(mu_);
    std::erase_if(refused_, [&](const auto& r) { return r.first == a; });
}

void FakeGlobalShortcut::fail_next_registrations(int count, std::string text) {
    std::lock_guard lock(mu_);
    fail_register_ = count;
    fail_register_text_ = std::move(text);
}

void FakeGlobalShortcut::fail_next_unregistrations(int count, std::string text) {
    std::lock_guard lock(mu_);
    fail_unregister_ = count;
    fail_unregister_text_ = std::move(text);
}

bool FakeGlobalShortcut::press(const Accelerator& a, KeyState state, unsigned long time) {
    ShortcutHandler h;
    {
        std::lock_guard lock(mu_);
        if (std::find(registered_.begin(), registered_.end(), a) == registered_.end()) return false;
        h = handler_;
    }
    if (h) h(a, state, time);
    return true;
}

std::vector<Accelerator> FakeGlobalShortcut::registered() const {
    std::lock_guard lock(mu_);
    return registered_;
}

std::vector<ShortcutCall> FakeGlobalShortcut::calls() const {
    std::lock_guard lock(mu_);
    return calls_;
}

void FakeGlobalShortcut::clear_calls() {
    std::lock_guard lock(mu_);
    calls_.clear();
}

bool FakeGlobalShortcut::has_handler() const {
    std::lock_guard lock(mu_);
    return static_cast<bool>(handler_);
}

}  // namespace gyrolune::platform
