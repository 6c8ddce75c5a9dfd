// The fake platform against the contracts the real one keeps (tests/contracts): the same cases run
// on the Linux implementations in tests/linux/platform_contracts_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "contracts/clock_contract.h"
#include "contracts/executor_contract.h"
#include "contracts/host_contract.h"
#include "contracts/shortcut_contract.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_executor.h"
#include "platform/fake/fake_global_shortcut.h"
#include "platform/fake/fake_host.h"

namespace gyrolune::testing {
namespace {

struct FakeHostRig {
    static std::string unavailable() { return ""; }
    platform::FakeHost fake;
    platform::Host& host() { return fake; }
    bool settle_until(const std::function<bool()>& done) {
        fake.drain();
        return done();
    }
    void settle() { fake.drain(); }
};

struct FakeShortcutRig {
    static std::string unavailable() { return ""; }
    platform::FakeGlobalShortcut fake;
    platform::GlobalShortcut& service() { return fake; }
    void type(const platform::Accelerator& a) {
        fake.press(a, platform::KeyState::pressed);
        fake.press(a, platform::KeyState::released);
    }
    bool settle_until(const std::function<bool()>& done) { return done(); }
    void settle() {}
};

struct FakeClockRig {
    static std::string unavailable() { return ""; }
    platform::FakeClock fake;
    platform::Clock& clock() { return fake; }
};

struct SystemClockRig {
    static std::string unavailable() { return ""; }
    platform::Clock& clock() { return platform::system_clock(); }
};

struct FakeExecutorRig {
    static std::string unavailable() { return ""; }
    platform::FakeExecutor fake{platform::FakeExecutor::Mode::threaded};
    platform::Executor& executor() { return fake; }
    void settle() { fake.join_all(); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, HostContract, FakeHostRig);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, ShortcutContract, FakeShortcutRig);
using ClockRigs = ::testing::Types<FakeClockRig, SystemClockRig>;
INSTANTIATE_TYPED_TEST_SUITE_P(FakeAndSystem, ClockContract, ClockRigs);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, ExecutorContract, FakeExecutorRig);

}  // namespace
}  // namespace gyrolune::testing
