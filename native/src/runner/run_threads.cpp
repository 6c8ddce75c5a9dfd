#include "runner/run_threads.h"

#include "log/log.h"
#include "runner/run_texts.h"
#include "system/front.h"
#include "system/shortcuts.h"
#include "text/utf8.h"

namespace gyrolune::runner {

void post_keys_when_ready(const KeyPosting& with, const custom_action::KeyCombo& combo,
                          const std::optional<std::string>& target,
                          const std::function<void(const FailureNotice&)>& tell) {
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
        if (tell) tell({run_text::keys_not_sent(combo.glyphs()), posted.error()});
    }
}

void run_named_shortcut(platform::ToolRunner& tools, const std::string& name) {
    gesture::log_line(system::run_named_shortcut(tools, name));
}

void capture_selection_when_ready(platform::Session& session, platform::Clock& clock,
                                  const std::function<void(const FailureNotice&)>& tell) {
    using Kind = platform::CaptureOutcome::Kind;
    clock.sleep_for(kCaptureSettle);
    const platform::CaptureOutcome shot = session.capture_selection();
    const std::string text = utf8::escape_control(shot.text);
    switch (shot.kind) {
        case Kind::saved:
            gesture::log_line("screenshot saved: " + text);
            return;
        case Kind::cancelled:
            gesture::log_line("screenshot cancelled: " + text);
            return;
        case Kind::timed_out:
        case Kind::failed:
            break;
    }
    gesture::log_line("screenshot FAILED: " + text);
    if (tell) {
        tell({std::string(run_text::kCannotCapture),
              std::string(shot.kind == Kind::timed_out ? run_text::kCaptureTimedOut
                                                       : run_text::kCaptureFailed)});
    }
}

}  // namespace gyrolune::runner
