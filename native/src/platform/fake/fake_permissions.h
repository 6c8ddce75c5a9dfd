// The permissions for the core's tests: answers set by the test, prompts and opened panes recorded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/permissions.h"

namespace gyrolune::platform::fake {

class FakePermissions : public Permissions {
  public:
    bool accessibility_granted = false;
    bool input_monitoring_granted = false;
    std::optional<std::string> open_error;  // set: open_settings fails with it
    SessionFacts facts;                     // what session_facts() answers

    bool accessibility() override;
    bool input_monitoring() override;
    void request_accessibility() override;
    void request_input_monitoring() override;
    Status open_settings(std::string_view kind) override;
    SessionFacts session_facts() override { return facts; }

    int accessibility_requests = 0;
    int input_monitoring_requests = 0;
    int queries = 0;  // calls of accessibility() and input_monitoring()
    std::vector<std::string> opened;
};

}  // namespace gyrolune::platform::fake
