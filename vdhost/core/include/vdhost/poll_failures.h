#pragma once

#include <chrono>
#include <cstdint>

#include "vdhost/host_line.h"
#include "vdhost/run_state.h"

namespace vdhost {

class EventPump;

// The error word bit by which the line library tells that the line itself failed: the device
// gone, unplugged or hung up.
constexpr std::int16_t lineFailedBit = errorFatal;

// True when a polling call failed because the line is gone (not for a stop, not for "none yet").
bool lineVanished(HostLine& line, std::int16_t pollResult);

// Polling calls that keep failing are spaced out instead of repeated flat out: after each failure
// the run waits, letting the window's events through every pumpStep, 50 ms at first and twice as
// long after each further failure up to maxPause; a poll that does not fail starts again from
// nothing. Cancel and a stop signal end the wait at once.
class PollFailures {
  public:
    static constexpr std::chrono::milliseconds firstPause{50};
    static constexpr std::chrono::milliseconds maxPause{2000};
    static constexpr std::chrono::milliseconds pumpStep{20};

    void after(std::int16_t pollResult, EventPump& pump, HostLine& line, RunState& run);
    std::chrono::milliseconds nextPause() const { return pause_; }

  private:
    std::chrono::milliseconds pause_{0};
};

}  // namespace vdhost
