#include "platform/fake/fake_permissions.h"

namespace gyrolune::platform::fake {

bool FakePermissions::accessibility() {
    ++queries;
    return accessibility_granted;
}

bool FakePermissions::input_monitoring() {
    ++queries;
    return input_monitoring_granted;
}

void FakePermissions::request_accessibility() {
    ++accessibility_requests;
}

void FakePermissions::request_input_monitoring() {
    ++input_monitoring_requests;
}

Status FakePermissions::open_settings(std::string_view kind) {
    if (open_error) return fail(*open_error);
    opened.emplace_back(kind);
    return ok_status();
}

}  // namespace gyrolune::platform::fake
