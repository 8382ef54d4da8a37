/*
 * Counts submits and decides which faults each one sets off. countSubmit raises the count first,
 * then countReaches tests that same count for each fault, so several can fall on one submit.
 */
#include "fault_schedule.h"

#include <iostream>

namespace smsc {

FaultSchedule::SubmitFaults FaultSchedule::countSubmit(Clock::time_point now) {
    ++submits_;
    const SubmitFaults faults{countReaches(options_.dropAfter), countReaches(options_.unbindAfter),
                              countReaches(options_.stallAfter)};
    if (faults.drop) {
        std::cerr << "smsc_simulator: going down at submit " << submits_ << " for "
                  << options_.downS << " s\n";
    }
    if (faults.unbind) std::cerr << "smsc_simulator: unbinding after submit " << submits_ << '\n';
    if (faults.stall) {
        stallEnd_ = now + std::chrono::seconds(options_.stallS);
        std::cerr << "smsc_simulator: stalling at submit " << submits_ << " for " << options_.stallS
                  << " s\n";
    }
    return faults;
}

// With every = 3 and faultTimes = 2, submits 3 and 6 match, but 9 / 3 = 3 is over the limit. The
// zero test comes first because the modulo would divide by zero.
bool FaultSchedule::countReaches(int every) const {
    if (every == 0 || submits_ % static_cast<std::uint64_t>(every) != 0) return false;
    return options_.faultTimes == 0 || submits_ / static_cast<std::uint64_t>(every) <=
                                           static_cast<std::uint64_t>(options_.faultTimes);
}

}  // namespace smsc
