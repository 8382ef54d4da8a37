#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tlkdrv.h"

namespace tlkdrv {

// The numbered jobs this host finished whose release the box has not confirmed yet, one per box
// address. An HT whose release was lost announces the same job again at the next poll; found
// here, it is released instead of served twice.
class CompletedJobs {
  public:
    // Keeps the HT's job if it carries a number (extraValue, see job_identity.h).
    void remember(std::uint8_t address, const HstConnInfo& info);
    // True when the announced job is the one finished at that address, in the same kind.
    bool contains(std::uint8_t address, const HstConnInfo& announced) const;
    void forget(std::uint8_t address) { jobs_.erase(address); }

  private:
    struct Job {
        std::string htId;
        std::uint16_t number = 0;
        std::int32_t jobKind = 0;  // after an install the same job comes back asking for the end
    };
    std::map<std::uint8_t, Job> jobs_;
};

}  // namespace tlkdrv
