// What the login item needs from the operating system: where the running program lives, so that
// the session can start it again at login. The autostart entry itself is written by the core
// (login_item::imp), in the folder the environment names.
#pragma once

#include <memory>
#include <string>

#include "util/result.h"

namespace gyrolune::platform {

class LoginItemHost {
  public:
    virtual ~LoginItemHost() = default;
    // The absolute path of the running program's executable file. Fails with the reason when it
    // cannot be found out.
    virtual Result<std::string> program_path() = 0;
};

// The real one (Linux: the link /proc/self/exe).
std::unique_ptr<LoginItemHost> build_login_item_host();

}  // namespace gyrolune::platform
