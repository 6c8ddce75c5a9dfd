// The login item's view of the operating system for the core's tests: a program path set by the
// test, or the error it should answer.
#pragma once

#include <optional>
#include <string>

#include "platform/login_item.h"

namespace gyrolune::platform::fake {

class FakeLoginItemHost : public LoginItemHost {
  public:
    std::string path = "/opt/GyroLune/gyrolune";
    std::optional<std::string> error;  // set: program_path fails with it

    Result<std::string> program_path() override;
};

}  // namespace gyrolune::platform::fake
