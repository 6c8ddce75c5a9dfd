#include "platform/fake/fake_session.h"

namespace gyrolune::platform::fake {

KeyAccess FakeSession::key_access() {
    if (post_access) return KeyAccess::allowed;
    return wayland ? KeyAccess::refused_wayland : KeyAccess::refused_x11;
}

void FakeSession::note_visible() {
    if (probe && probe()) seen_visible_ = true;
}

Status FakeSession::lock_screen() {
    std::lock_guard lock(mu_);
    ++locks_;
    note_visible();
    if (lock_error) return fail(*lock_error);
    return ok_status();
}

bool FakeSession::can_capture_selection() {
    return capture_available;
}

CaptureOutcome FakeSession::capture_selection() {
    std::lock_guard lock(mu_);
    ++captures_;
    note_visible();
    return capture_answer;
}

Status FakeSession::notify(const std::string& summary, const std::string& body) {
    std::lock_guard lock(mu_);
    notices_.emplace_back(summary, body);
    if (notify_error) return fail(*notify_error);
    return ok_status();
}

std::vector<std::pair<std::string, std::string>> FakeSession::notices() const {
    std::lock_guard lock(mu_);
    return notices_;
}

int FakeSession::locks() const {
    std::lock_guard lock(mu_);
    return locks_;
}

int FakeSession::captures() const {
    std::lock_guard lock(mu_);
    return captures_;
}

bool FakeSession::overlay_seen_visible() const {
    std::lock_guard lock(mu_);
    return seen_visible_;
}

}  // namespace gyrolune::platform::fake
