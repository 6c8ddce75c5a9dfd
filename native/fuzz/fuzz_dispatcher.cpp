// Every command of the application through the dispatcher, as a page would call it: the input is
// "<command name>\n<window label>\n<argument text>". Whatever the name, the window and the
// argument text, the call is answered exactly once, and a refusal says why.
//
// The application runs on the fake platform with fake system services, in a home folder of its
// own (the settings file, the login item and the app log land there), made afresh for every input.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/fake/fake_login_item.h"
#include "platform/fake/fake_permissions.h"
#include "shell/permissions.h"
#include "support/surfaces_app.h"

namespace {

using namespace gyrolune;

struct Call {
    std::string name, window, arguments;
};

Call split(std::string_view text) {
    Call c;
    const std::size_t first = text.find('\n');
    c.name = std::string(text.substr(0, first));
    if (first == std::string_view::npos) return c;
    const std::size_t second = text.find('\n', first + 1);
    c.window = std::string(text.substr(first + 1, second - first - 1));
    if (second != std::string_view::npos) c.arguments = std::string(text.substr(second + 1));
    return c;
}

platform::fake::FakePermissions permissions;
platform::fake::FakeLoginItemHost login_item;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The settings file follows HOME, which every application below points at its own folder.
    ::unsetenv("XDG_CONFIG_HOME");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Call call = split(fuzz::text_of(data, size));
    testing::SurfacesApp app{testing::kAllWindows, {&permissions, &login_item}};
    auto pending = app.host().invoke(call.window, call.name, call.arguments);
    app.platform.settle();
    fuzz::check(pending->answered(), "every call is answered", call.name);
    fuzz::check(pending->answer_count() == 1, "every call is answered once", call.name);
    const Result<std::string> r = pending->result();
    if (!r.ok()) fuzz::check(!r.error().empty(), "a refusal says why", call.name);
    return 0;
}
