// What every Executor promises, as one suite of cases that runs on each implementation: the fake
// (in its threaded mode; its queued mode runs one task at a time on purpose, for deterministic
// tests) and the application's thread executor on a virtual display. An implementation takes part
// with a rig type:
//
//   static std::string unavailable()   why it cannot run here, or empty
//   platform::Executor& executor()
//   void settle()   waits for the spawned tasks that the rig can wait for
//
// and one line: INSTANTIATE_TYPED_TEST_SUITE_P(Name, ExecutorContract, RigType).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "contract.h"
#include "platform/executor.h"

namespace gyrolune::testing {

template <typename Rig>
class ExecutorContract : public ContractTest<Rig> {
  protected:
    // Waits (a few seconds at the most) until `done` holds under `mu`.
    bool wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done) {
        return cv.wait_for(lock, std::chrono::seconds(10), done);
    }

    std::mutex mu;
    std::condition_variable cv;
};

TYPED_TEST_SUITE_P(ExecutorContract);

TYPED_TEST_P(ExecutorContract, ATaskRunsOnAnotherThreadThanTheCallers) {
    std::thread::id ran_on;
    bool ran = false;
    this->rig().executor().spawn([&] {
        std::lock_guard lock(this->mu);
        ran_on = std::this_thread::get_id();
        ran = true;
        this->cv.notify_all();
    });
    this->rig().settle();
    std::unique_lock lock(this->mu);
    ASSERT_TRUE(this->wait(lock, [&] { return ran; }));
    EXPECT_NE(ran_on, std::this_thread::get_id());
}

TYPED_TEST_P(ExecutorContract, SeveralTasksRunAtOnce) {
    // Each task waits for the other to have started: only tasks that run at the same time finish.
    int started = 0, finished = 0;
    for (int i = 0; i < 2; ++i) {
        this->rig().executor().spawn([&] {
            std::unique_lock lock(this->mu);
            ++started;
            this->cv.notify_all();
            if (this->wait(lock, [&] { return started == 2; })) ++finished;
            this->cv.notify_all();
        });
    }
    this->rig().settle();
    std::unique_lock lock(this->mu);
    ASSERT_TRUE(this->wait(lock, [&] { return finished == 2; }));
}

REGISTER_TYPED_TEST_SUITE_P(ExecutorContract, ATaskRunsOnAnotherThreadThanTheCallers,
                            SeveralTasksRunAtOnce);

}  // namespace gyrolune::testing
