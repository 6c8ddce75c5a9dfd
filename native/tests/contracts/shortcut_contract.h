// What every GlobalShortcut promises, as one suite of cases that runs on each implementation: the
// fake in the core's tests, the X11 service on a virtual display. An implementation takes part with
// a rig type:
//
//   Rig()                                   a service with no shortcut registered
//   static std::string unavailable()        why it cannot run here, or empty
//   platform::GlobalShortcut& service()
//   void type(const platform::Accelerator&) presses and releases the combination as a user would
//                                           (only kSuperShiftD is typed)
//   bool settle_until(std::function<bool()> done)   lets the service deliver until `done`
//   void settle()                           lets the service deliver what is due now
//
// and one line: INSTANTIATE_TYPED_TEST_SUITE_P(Name, ShortcutContract, RigType).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "contract.h"
#include "platform/global_shortcut.h"

namespace gyrolune::testing {

inline const platform::Accelerator kSuperShiftD{.shift = true, .super = true, .code = "KeyD"};

template <typename Rig>
class ShortcutContract : public ContractTest<Rig> {
  protected:
    struct Delivered {
        platform::Accelerator accelerator;
        platform::KeyState state;
    };

    void SetUp() override {
        ContractTest<Rig>::SetUp();
        if (this->IsSkipped()) return;
        this->rig().service().set_handler(
            [this](const platform::Accelerator& a, platform::KeyState s, unsigned long) {
                delivered.push_back({a, s});
            });
    }

    std::vector<Delivered> delivered;
};

TYPED_TEST_SUITE_P(ShortcutContract);

TYPED_TEST_P(ShortcutContract, RegisteringIsWhatIsRegisteredSaysAndUnregisteringUndoesIt) {
    platform::GlobalShortcut& service = this->rig().service();
    EXPECT_FALSE(service.is_registered(kSuperShiftD));
    ASSERT_TRUE(service.register_shortcut(kSuperShiftD).ok());
    EXPECT_TRUE(service.is_registered(kSuperShiftD));
    EXPECT_TRUE(service.register_shortcut(kSuperShiftD).ok())
        << "registering a combination already held keeps it";
    ASSERT_TRUE(service.unregister_shortcut(kSuperShiftD).ok());
    EXPECT_FALSE(service.is_registered(kSuperShiftD)) << "one unregistration undoes it";
    EXPECT_FALSE(service.unregister_shortcut(kSuperShiftD).ok())
        << "what is not registered cannot be unregistered";
}

TYPED_TEST_P(ShortcutContract, AKeyWithoutAModifierIsRefused) {
    platform::GlobalShortcut& service = this->rig().service();
    const platform::Accelerator bare{.code = "KeyD"};
    EXPECT_FALSE(service.register_shortcut(bare).ok());
    EXPECT_FALSE(service.is_registered(bare));
}

TYPED_TEST_P(ShortcutContract, APressReachesTheHandlerPressedThenReleasedUntilUnregistered) {
    platform::GlobalShortcut& service = this->rig().service();
    ASSERT_TRUE(service.register_shortcut(kSuperShiftD).ok());
    this->rig().type(kSuperShiftD);
    this->rig().settle_until([&] { return this->delivered.size() >= 2; });
    ASSERT_EQ(this->delivered.size(), 2u);
    EXPECT_EQ(this->delivered[0].accelerator, kSuperShiftD);
    EXPECT_EQ(this->delivered[0].state, platform::KeyState::pressed);
    EXPECT_EQ(this->delivered[1].accelerator, kSuperShiftD);
    EXPECT_EQ(this->delivered[1].state, platform::KeyState::released);

    this->delivered.clear();
    ASSERT_TRUE(service.unregister_shortcut(kSuperShiftD).ok());
    this->rig().type(kSuperShiftD);
    this->rig().settle();
    EXPECT_TRUE(this->delivered.empty());
}

REGISTER_TYPED_TEST_SUITE_P(ShortcutContract,
                            RegisteringIsWhatIsRegisteredSaysAndUnregisteringUndoesIt,
                            AKeyWithoutAModifierIsRefused,
                            APressReachesTheHandlerPressedThenReleasedUntilUnregistered);

}  // namespace gyrolune::testing
