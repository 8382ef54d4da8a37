#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tlkdrv.h"

namespace tlkdrv {

// The numbered jobs this host finished whose release the box has not confirmed yet, one per box
// address. An HT whose release was lost announces the same job again at the next poll; found
// here, it is released instead of served twice.
//
// Kept in a file as well when the host names one (HST_ENV_COMPLETED_JOBS): a host that ended, or
// was killed, before a release got through finds the job again at its next start, so an HT that
// repeats a finished job is not served again then either. The file holds the line's device, so a
// host that moved to another line does not take another line's boxes for these.
class CompletedJobs {
  public:
    CompletedJobs() = default;
    // Reads what the file holds for device; a missing or unreadable file holds nothing.
    CompletedJobs(std::filesystem::path file, std::string device);

    // Keeps the HT's job if it carries a number (extraValue, see job_identity.h).
    void remember(std::uint8_t address, const HstConnInfo& info);
    // True when the announced job is the one finished at that address, in the same kind.
    bool contains(std::uint8_t address, const HstConnInfo& announced) const;
    void forget(std::uint8_t address);

  private:
    struct Job {
        std::string htId;
        std::uint16_t number = 0;
        std::int32_t jobKind = 0;  // after an install the same job comes back asking for the end
    };

    void load();
    void save() const;

    std::map<std::uint8_t, Job> jobs_;
    std::optional<std::filesystem::path> file_;
    std::string device_;
};

}  // namespace tlkdrv
