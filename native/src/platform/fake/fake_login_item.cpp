#include "platform/fake/fake_login_item.h"

namespace gyrolune::platform::fake {

Result<std::string> FakeLoginItemHost::program_path() {
    if (error) return fail(*error);
    return path;
}

}  // namespace gyrolune::platform::fake
