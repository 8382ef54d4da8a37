/*
 * Spaces sends evenly: nextSlot() tells when the next one may go, and take() books it. A rate of
 * zero or less switches the limit off.
 */
#include "sendrik/gateway/rate_limiter.h"

#include <algorithm>

namespace sendrik::gateway {

void RateLimiter::setRate(double perSecond) {
    interval_ = perSecond > 0 ? std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(1.0 / perSecond))
                              : Clock::duration{0};
}

RateLimiter::Clock::time_point RateLimiter::nextSlot() const {
    if (interval_ == Clock::duration{0}) return Clock::time_point::min();
    return booked_ - kSlack;
}

void RateLimiter::take(Clock::time_point now) {
    if (interval_ == Clock::duration{0}) return;
    // Idle time earns no burst, because booking starts from now if the old slot has passed. At 10
    // per second, the next slot is booked 100 ms later.
    booked_ = std::max(booked_, now) + interval_;
}

}  // namespace sendrik::gateway
