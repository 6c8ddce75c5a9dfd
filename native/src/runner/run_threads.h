// The bodies of the short-lived worker threads of the actions. They touch only key posting, the
// front application (read), the tools and the app log, and hold no lock.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "actions/key_combo.h"
#include "platform/clock.h"
#include "platform/front_app.h"
#include "platform/keys.h"
#include "platform/session.h"
#include "platform/tools.h"
#include "runner/failure_notice.h"

namespace gyrolune::runner {

inline constexpr std::chrono::milliseconds kFrontLimit{700};
inline constexpr std::chrono::milliseconds kFrontSettle{40};
inline constexpr std::chrono::milliseconds kModifierLimit{1000};
inline constexpr std::chrono::milliseconds kModifierPoll{15};
// Lets the window system take the hidden overlay off the screen before the capture starts.
inline constexpr std::chrono::milliseconds kCaptureSettle{150};

struct KeyPosting {
    platform::Keys& keys;
    platform::FrontApp& front;
    platform::Clock& clock;
    std::string own_id;  // this application's desktop id: never counted as the front one
};

// Waits for `target` to be frontmost (at most 700 ms, then 40 ms more when it came; a log line when
// it did not), then for the user's modifier keys to be up (at most 1 s), then posts the combination
// and logs "keys sent: {spec}" or "keys FAILED: {reason}"; a failure is also handed to `tell` (the
// dial has long answered).
void post_keys_when_ready(const KeyPosting& with, const custom_action::KeyCombo& combo,
                          const std::optional<std::string>& target,
                          const std::function<void(const FailureNotice&)>& tell);

// Runs the shortcut through the Shortcuts tool and logs how it ended.
void run_named_shortcut(platform::ToolRunner& tools, const std::string& name);

// Lets the hidden overlay leave the screen, captures a selection and logs where it went or why not;
// a capture that failed or timed out (not one the user cancelled) is also handed to `tell`.
void capture_selection_when_ready(platform::Session& session, platform::Clock& clock,
                                  const std::function<void(const FailureNotice&)>& tell);

}  // namespace gyrolune::runner
