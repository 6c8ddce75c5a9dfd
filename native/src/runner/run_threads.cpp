#include "runner/run_threads.h"

#include "log/log.h"
#include "system/front.h"
#include "system/shortcuts.h"
#include "text/utf8.h"

namespace gyrolune::runner {

void post_keys_when_ready(const KeyPosting& with, const custom_action::KeyCombo& combo,
                          const std::optional<std::string>& target) {
    if (target) {
        if (system::wait_until_frontmost(with.front, with.clock, with.own_id, *target,
                                         kFrontLimit)) {
            with.clock.sleep_for(kFrontSettle);
        } else {
            gesture::log_line("keys: " + utf8::escape_control(*target) +
                              " did not come to the front in time");
        }
    }

    // Keys the user still holds (the summon shortcut, a gesture's modifier pair) would join the
    // combination; give them a moment to come up.
    const auto since = with.clock.now();
    while (with.keys.held_modifiers().any() && with.clock.now() - since < kModifierLimit) {
        with.clock.sleep_for(kModifierPoll);
    }

    const Status posted = with.keys.post_keys(combo);
    if (posted.ok()) {
        gesture::log_line("keys sent: " + combo.spec());
    } else {
        gesture::log_line("keys FAILED: " + utf8::escape_control(posted.error()));
    }
}

void run_named_shortcut(platform::ToolRunner& tools, const std::string& name) {
    gesture::log_line(system::run_named_shortcut(tools, name));
}

void capture_selection_when_ready(platform::Session& session, platform::Clock& clock) {
    clock.sleep_for(kCaptureSettle);
    const Result<std::string> saved = session.capture_selection();
    if (saved.ok()) {
        gesture::log_line("screenshot saved: " + utf8::escape_control(saved.value()));
    } else {
        gesture::log_line("screenshot FAILED: " + utf8::escape_control(saved.error()));
    }
}

}  // namespace gyrolune::runner
