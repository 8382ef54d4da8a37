#pragma once

#include <chrono>
#include <deque>

namespace sendrik::gateway {

// How the session slows down when the SMSC answers "throttled" (0x58) or
// "message queue full" (0x14). The SMSC throttles the account, not the
// message: the whole session pauses, first for kFirstPause, twice as long
// at each further throttling without an accepted submit between (up to
// kLongestPause). The pace then drops to kStepDown of what the SMSC accepted
// in the last second (at least kSlowestPace, for a throttle that comes
// before anything was accepted), and recovers by kRecovery per second free
// of throttling until it no longer limits anything. Throttle answers to submits
// that left before the current pause began belong to that pause.
class ThrottleBackoff {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirstPause{50};
    static constexpr std::chrono::milliseconds kLongestPause{3200};
    static constexpr double kStepDown = 0.8;
    static constexpr double kSlowestPace = 10;
    static constexpr double kRecovery = 1.1;
    // A pace above this limits nothing any more.
    static constexpr double kUnlimited = 1e6;

    // A throttle answer to a submit that left at sentAt. True when it starts
    // a new pause.
    bool throttled(Clock::time_point now, Clock::time_point sentAt);
    void accepted(Clock::time_point now);

    // No submit may leave before this.
    Clock::time_point pausedUntil() const { return pausedUntil_; }
    // Submits per second the session keeps to now; 0 no limit.
    double pace(Clock::time_point now) const;

  private:
    void forgetBefore(Clock::time_point now);

    std::deque<Clock::time_point> acceptedLastSecond_;
    std::chrono::milliseconds pause_ = kFirstPause;
    bool pauseGrows_ = false;
    Clock::time_point pauseStart_{};
    Clock::time_point pausedUntil_{};
    double steppedPace_ = 0;
};

}  // namespace sendrik::gateway
