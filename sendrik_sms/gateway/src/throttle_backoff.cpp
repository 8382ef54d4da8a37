/*
 * Slows sending after the server refuses messages for coming too fast. A refusal starts a pause
 * and sets a pace from what was accepted in the last second; once the pause ends, the pace grows
 * exponentially until it is reported as 0, meaning no limit.
 */
#include "sendrik/gateway/throttle_backoff.h"

#include <algorithm>
#include <cmath>

namespace sendrik::gateway {

bool ThrottleBackoff::throttled(Clock::time_point now, Clock::time_point sentAt) {
    // The message left before the current pause began, so its refusal belongs to the overload
    // already handled; counting it again would double the pause for one burst.
    if (sentAt < pauseStart_) return false;
    forgetBefore(now);
    if (pauseGrows_) pause_ = std::min(pause_ * 2, kLongestPause);
    pauseGrows_ = true;
    pauseStart_ = now;
    pausedUntil_ = now + pause_;
    const double acceptedRate = static_cast<double>(acceptedLastSecond_.size());
    steppedPace_ = std::max(kSlowestPace, kStepDown * acceptedRate);
    return true;
}

void ThrottleBackoff::accepted(Clock::time_point now) {
    pause_ = kFirstPause;
    pauseGrows_ = false;
    forgetBefore(now);
    acceptedLastSecond_.push_back(now);
}

double ThrottleBackoff::pace(Clock::time_point now) const {
    if (steppedPace_ == 0) return 0;
    const double seconds = std::max(0.0, std::chrono::duration<double>(now - pausedUntil_).count());
    const double recovered = steppedPace_ * std::pow(kRecovery, seconds);
    return recovered >= kUnlimited ? 0 : recovered;
}

void ThrottleBackoff::forgetBefore(Clock::time_point now) {
    while (!acceptedLastSecond_.empty() &&
           now - acceptedLastSecond_.front() > std::chrono::seconds(1)) {
        acceptedLastSecond_.pop_front();
    }
}

}  // namespace sendrik::gateway
