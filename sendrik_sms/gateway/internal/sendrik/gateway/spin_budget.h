#pragma once

#include <chrono>

namespace sendrik::gateway {

// How long to look for an expected answer without sleeping, before sleeping
// in poll. On a fast link with an idle peer the answer comes within
// microseconds, and catching it awake saves a sleep and a wakeup per round
// trip, most of a loopback round trip. When answers keep missing the window
// (a slow link, or a machine too busy to run the peer at once) the spinning
// only burns processor time that the peer may need, so it stops, and it is
// tried again now and then in case conditions changed.
class SpinBudget {
  public:
    static constexpr std::chrono::microseconds kWindow{50};
    // Misses in a row that suspend spinning.
    static constexpr int kMissesToSuspend = 4;
    // While suspended, every this many waits spin once more to probe.
    static constexpr int kProbeInterval = 64;

    // The time to spin before the next wait: kWindow or zero.
    std::chrono::microseconds next();
    // Whether the answer came while spinning; ignored after a zero window.
    void record(bool answeredWhileSpinning);

  private:
    int misses_ = 0;
    int waitsSuspended_ = 0;
    bool spunLast_ = false;
};

}  // namespace sendrik::gateway
