#pragma once

#include <chrono>

namespace sendrik::gateway {

// Paces submits evenly at a rate (a generic cell rate algorithm): each submit
// books the next slot one interval later, and a submit may leave up to kSlack
// before its slot so that waits are not shorter than a timer can keep. Never
// more than kSlack's worth leaves at once: no burst of a second's worth after
// an idle second.
class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSlack{10};

    // Submits per second; 0 or less: no limit.
    void setRate(double perSecond);
    // The earliest moment the next submit may leave.
    Clock::time_point nextSlot() const;
    // One submit leaves now.
    void take(Clock::time_point now);

  private:
    Clock::duration interval_{0};
    Clock::time_point booked_{};
};

}  // namespace sendrik::gateway
