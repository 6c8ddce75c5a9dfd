// The fixture every contract suite shares: one rig of the implementation under test, made afresh
// for each case. A rig whose implementation cannot run here (no display) names the reason in
// `static std::string unavailable()`, and its cases are skipped.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace gyrolune::testing {

template <typename Rig>
class ContractTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = Rig::unavailable(); !why.empty()) GTEST_SKIP() << why;
        rig_.emplace();
    }
    Rig& rig() { return *rig_; }

  private:
    std::optional<Rig> rig_;
};

}  // namespace gyrolune::testing
