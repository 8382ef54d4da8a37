/*
 * Decides how long a wait may spin: kWindow until kMissesToSuspend misses in a row, then only on
 * one wait in kProbeInterval, until a hit restores it.
 */
#include "sendrik/gateway/spin_budget.h"

namespace sendrik::gateway {

std::chrono::microseconds SpinBudget::next() {
    spunLast_ = misses_ < kMissesToSuspend || ++waitsSuspended_ % kProbeInterval == 0;
    return spunLast_ ? kWindow : std::chrono::microseconds(0);
}

void SpinBudget::record(bool answeredWhileSpinning) {
    if (!spunLast_) return;
    if (answeredWhileSpinning) {
        misses_ = 0;
        waitsSuspended_ = 0;
    } else if (misses_ < kMissesToSuspend) {
        ++misses_;
    }
}

}  // namespace sendrik::gateway
