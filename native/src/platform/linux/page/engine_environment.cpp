#include "platform/linux/page/engine_environment.h"

#include <array>
#include <atomic>
#include <string_view>

namespace gyrolune::platform::linux_host {

namespace {

struct Variable {
    const char* name;
    const char* value;
};

constexpr std::array<Variable, 2> kVariables{{
    // The web process paints the overlay's GL-composited layers with the CPU: where GL is
    // software (llvmpipe) painting them through GL is no faster and holds some 60 MB more.
    {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"},
    // The script engine lets its heap grow to 32 MB before it collects it in full, a size made
    // for web sites: the three pages live in about 3 MB, every summon leaves some garbage, and
    // the web process grew by some 60 MB over a hundred summons, most of it garbage waiting for
    // the next collection. Collected from 8 MB on, the heap stays small.
    {"JSC_largeHeapSize", "8388608"},
}};

// Which of kVariables this process set itself (written as it starts, read on any thread).
std::array<std::atomic<bool>, kVariables.size()> set_by_us{};

}  // namespace

void set_engine_environment() {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        const char* now = g_getenv(kVariables[i].name);
        // Set again by a second application in the same process, it is still ours.
        const bool ours = !now || (set_by_us[i] && std::string_view(now) == kVariables[i].value);
        if (!now) g_setenv(kVariables[i].name, kVariables[i].value, TRUE);
        set_by_us[i] = ours;
    }
}

void keep_engine_environment_out(GAppLaunchContext* context) {
    if (!context) return;
    for (std::size_t i = 0; i < kVariables.size(); ++i)
        if (set_by_us[i]) g_app_launch_context_unsetenv(context, kVariables[i].name);
}

}  // namespace gyrolune::platform::linux_host
