#include "fault_schedule.h"

namespace smsc {

FaultSchedule::SubmitFaults FaultSchedule::countSubmit() {
    ++submits_;
    return {countReaches(options_.dropAfter), countReaches(options_.unbindAfter)};
}

bool FaultSchedule::countReaches(int every) const {
    if (every == 0 || submits_ % static_cast<std::uint64_t>(every) != 0) return false;
    return options_.faultTimes == 0 || submits_ / static_cast<std::uint64_t>(every) <=
                                           static_cast<std::uint64_t>(options_.faultTimes);
}

}  // namespace smsc
