/*
 * Spaces out polling after failures: the pause starts at firstPause and doubles up to maxPause,
 * until a good or stopped poll resets it.
 */
#include "vdhost/poll_failures.h"

#include <algorithm>
#include <thread>

#include "vdhost/line_calls.h"

namespace vdhost {

bool lineVanished(HostLine& line, std::int16_t pollResult) {
    return pollResult < 0 && pollResult != hstStopped &&
           (line.hst_geterrinf() & lineFailedBit) != 0;
}

void PollFailures::after(std::int16_t pollResult, EventPump& pump, HostLine& line, RunState& run) {
    if (pollResult >= 0 || pollResult == hstStopped) {
        pause_ = std::chrono::milliseconds{0};
        return;
    }
    pause_ = pause_.count() == 0 ? firstPause : std::min(pause_ * 2, maxPause);
    const auto end = std::chrono::steady_clock::now() + pause_;
    // Sleeping in short steps keeps events flowing and lets a cancel end the pause early.
    while (std::chrono::steady_clock::now() < end && run.cancelRequested == 0) {
        std::this_thread::sleep_for(pumpStep);
        letEventsThrough(pump, line, run);
    }
}

}  // namespace vdhost
