/*
 * Times the attempts to reconnect: lost starts a fresh schedule at the shortest delay, and each
 * failed lengthens it while lostAt_ keeps the time of the loss.
 */
#include "sendrik/gateway/reconnect_schedule.h"

#include <algorithm>

namespace sendrik::gateway {

void ReconnectSchedule::lost(Clock::time_point now, std::string reason) {
    waiting_ = true;
    attempt_ = 1;
    delay_ = limits_.delay;
    lostAt_ = now;
    nextAttempt_ = now + delay_;
    reason_ = std::move(reason);
}

void ReconnectSchedule::failed(Clock::time_point now, std::string reason) {
    ++attempt_;
    // A delay of 1 s with a maximum of 5 s gives waits of 1, 2, 4, 5 and 5 s.
    delay_ = std::min(delay_ * 2, limits_.maxDelay);
    nextAttempt_ = now + delay_;
    reason_ = std::move(reason);
}

}  // namespace sendrik::gateway
