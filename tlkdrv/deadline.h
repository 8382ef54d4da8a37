#pragma once

#include <algorithm>
#include <chrono>

namespace tlkdrv {

// The moment a wait must end, fixed when the request it belongs to goes out: bytes that arrive
// meanwhile (noise, a late answer to something else) do not push it back.
class Deadline {
  public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(int timeoutMs) : at_(Clock::now() + std::chrono::milliseconds(timeoutMs)) {}
    explicit Deadline(Clock::time_point at) : at_(at) {}
    // A wait bounded only by its own time-outs.
    static Deadline never() { return Deadline(Clock::time_point::max()); }

    // Milliseconds left, 0 once passed; rounded up so that a wait never ends just short of it.
    int leftMs() const;
    bool passed() const { return Clock::now() >= at_; }
    Clock::time_point at() const { return at_; }
    // The earlier of the two.
    Deadline capped(const Deadline& other) const { return Deadline(std::min(at_, other.at_)); }

  private:
    Clock::time_point at_;
};

}  // namespace tlkdrv
