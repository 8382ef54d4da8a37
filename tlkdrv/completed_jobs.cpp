/*
 * Keeps the latest numbered job of each address and compares a new announcement with it by number,
 * kind and HT ID.
 */
#include "completed_jobs.h"

#include "job_identity.h"

namespace tlkdrv {

void CompletedJobs::remember(std::uint8_t address, const HstConnInfo& info) {
    std::uint16_t number = jobIdentityOf(info.extraValue).number;
    // Number 0 is never stored, so an announcement without a number matches nothing.
    if (number != 0) {
        jobs_[address] = {std::string(info.htId, HST_ID_LENGTH), number, info.jobKind};
    }
}

bool CompletedJobs::contains(std::uint8_t address, const HstConnInfo& announced) const {
    auto found = jobs_.find(address);
    return found != jobs_.end() &&
           found->second.number == jobIdentityOf(announced.extraValue).number &&
           found->second.jobKind == announced.jobKind &&
           found->second.htId == std::string(announced.htId, HST_ID_LENGTH);
}

}  // namespace tlkdrv
