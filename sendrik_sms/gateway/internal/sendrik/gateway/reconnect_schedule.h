#pragma once

#include <chrono>
#include <string>

namespace sendrik::gateway {

struct ReconnectLimits {
    std::chrono::milliseconds delay{1000};
    std::chrono::milliseconds maxDelay{30000};
    std::chrono::seconds giveUp{600};
};

// When a lost session tries to bind again: after the first delay, then
// after twice as long per failed attempt up to the maximum, until the
// give-up time after the loss has passed.
class ReconnectSchedule {
  public:
    using Clock = std::chrono::steady_clock;

    explicit ReconnectSchedule(ReconnectLimits limits) : limits_(limits) {}

    void lost(Clock::time_point now, std::string reason);
    void failed(Clock::time_point now, std::string reason);
    void bound() { waiting_ = false; }

    bool waiting() const { return waiting_; }
    // The attempt that comes next, counted from 1.
    int attempt() const { return attempt_; }
    Clock::time_point nextAttempt() const { return nextAttempt_; }
    Clock::time_point giveUpAt() const { return lostAt_ + limits_.giveUp; }
    std::chrono::seconds giveUp() const { return limits_.giveUp; }
    // Why the session was lost, or why the last attempt failed.
    const std::string& reason() const { return reason_; }

  private:
    ReconnectLimits limits_;
    bool waiting_ = false;
    int attempt_ = 1;
    std::chrono::milliseconds delay_{0};
    Clock::time_point lostAt_{};
    Clock::time_point nextAttempt_{};
    std::string reason_;
};

}  // namespace sendrik::gateway
