/*
 * Checks when a waiter may spin for an answer and when it should not. The calls come in pairs:
 * next gives the spin window for a wait, and record tells whether the answer came within it. A
 * long enough run of misses turns the window to zero until a periodic probe tries again.
 */
#include "sendrik/gateway/spin_budget.h"

#include <gtest/gtest.h>

namespace {

using sendrik::gateway::SpinBudget;
constexpr std::chrono::microseconds kNone{0};

void miss(SpinBudget& budget, int times) {
    for (int i = 0; i < times; ++i) {
        budget.next();
        budget.record(false);
    }
}

TEST(SpinBudget, keeps_spinning_while_answers_come_in_the_window) {
    SpinBudget budget;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(budget.next(), SpinBudget::kWindow);
        budget.record(i % 2 == 0);  // misses in between never add up to a run
    }
}

TEST(SpinBudget, a_run_of_misses_suspends_spinning_until_a_probe) {
    SpinBudget budget;
    miss(budget, SpinBudget::kMissesToSuspend);
    // Starts at 1 because the wait numbered kProbeInterval is the probe itself.
    for (int wait = 1; wait < SpinBudget::kProbeInterval; ++wait) {
        ASSERT_EQ(budget.next(), kNone) << "wait " << wait;
        budget.record(true);  // an answer after a zero window proves nothing
    }
    EXPECT_EQ(budget.next(), SpinBudget::kWindow);  // the probe
}

TEST(SpinBudget, a_probe_that_catches_the_answer_resumes_spinning) {
    SpinBudget budget;
    miss(budget, SpinBudget::kMissesToSuspend);
    for (int wait = 1; wait < SpinBudget::kProbeInterval; ++wait) budget.next();
    ASSERT_EQ(budget.next(), SpinBudget::kWindow);
    budget.record(true);
    EXPECT_EQ(budget.next(), SpinBudget::kWindow);
    // One miss after the resume must not suspend again: the run of misses is counted afresh after
    // a hit.
    budget.record(false);
    EXPECT_EQ(budget.next(), SpinBudget::kWindow);
}

TEST(SpinBudget, a_probe_that_misses_stays_suspended) {
    SpinBudget budget;
    miss(budget, SpinBudget::kMissesToSuspend);
    for (int wait = 1; wait < SpinBudget::kProbeInterval; ++wait) budget.next();
    // Takes the probe window and reports a miss, so the next wait is back to zero.
    miss(budget, 1);  // the probe
    EXPECT_EQ(budget.next(), kNone);
}

}  // namespace
