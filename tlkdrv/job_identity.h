#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tlkdrv {

// The identity of an HT's job. The HT numbers each job (1-65535, never the number of the job
// before) and keeps the number until it hears the release that names it; once it has moved every
// file of the job it also says so ("delivered"). A host whose release was lost so finds the same
// job again at the next poll and releases it instead of taking its files a second time.
//
// In a connection record the library keeps both beside the box address in extraValue, as the
// header's HST_EXTRA_ values lay it out.
struct JobIdentity {
    std::uint16_t number = 0;  // 0: an HT that does not number its jobs
    bool delivered = false;

    bool operator==(const JobIdentity&) const = default;
};

JobIdentity jobIdentityOf(std::int32_t extraValue);
std::int32_t withJobIdentity(std::int32_t extraValue, JobIdentity job);
std::uint8_t boxAddressOf(std::int32_t extraValue);

// The payload of a release frame ('R'): the number of the job it ends, u16 high byte first. An
// empty payload (from a host that does not number jobs) releases whatever HT is in the box.
std::vector<std::uint8_t> encodeRelease(std::uint16_t jobNumber);
// The job number; 0 for an empty payload; none for a malformed one.
std::optional<std::uint16_t> decodeRelease(const std::vector<std::uint8_t>& payload);

}  // namespace tlkdrv
