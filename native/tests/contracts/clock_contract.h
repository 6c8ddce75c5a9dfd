// What every Clock promises, as one suite of cases that runs on each implementation: the fake's
// virtual time and the steady clock with real sleeps. An implementation takes part with a rig type
// that has `platform::Clock& clock()` and `static std::string unavailable()` (empty), and one line:
// INSTANTIATE_TYPED_TEST_SUITE_P(Name, ClockContract, RigType).
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "contract.h"
#include "platform/clock.h"

namespace gyrolune::testing {

template <typename Rig>
class ClockContract : public ContractTest<Rig> {};

TYPED_TEST_SUITE_P(ClockContract);

TYPED_TEST_P(ClockContract, TimeNeverRunsBackwards) {
    platform::Clock& clock = this->rig().clock();
    auto last = clock.now();
    for (int i = 0; i < 1000; ++i) {
        const auto now = clock.now();
        ASSERT_GE(now, last);
        last = now;
    }
}

TYPED_TEST_P(ClockContract, ASleepLastsAtLeastItsDurationAndANonPositiveOneReturns) {
    platform::Clock& clock = this->rig().clock();
    const auto before = clock.now();
    clock.sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(clock.now() - before, std::chrono::milliseconds(20));
    const auto again = clock.now();
    clock.sleep_for(platform::Clock::Duration::zero());
    clock.sleep_for(-std::chrono::milliseconds(5));
    EXPECT_GE(clock.now(), again);
}

REGISTER_TYPED_TEST_SUITE_P(ClockContract, TimeNeverRunsBackwards,
                            ASleepLastsAtLeastItsDurationAndANonPositiveOneReturns);

}  // namespace gyrolune::testing
