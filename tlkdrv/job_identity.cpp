/*
 * Packs the job number and the delivered flag into the same 32-bit value as the box address, and
 * codes the number for a release frame. The bit work is done on the unsigned form, so a set top
 * bit is not smeared by the right shift.
 */
#include "job_identity.h"

#include "tlkdrv.h"

namespace tlkdrv {
namespace {

constexpr int kNumberShift = HST_EXTRA_JOB_NUMBER_SHIFT;
constexpr std::uint32_t kNumberMask = HST_EXTRA_JOB_NUMBER_MASK;
constexpr std::uint32_t kAddressMask = HST_EXTRA_BOX_MASK;
constexpr std::uint32_t kDeliveredFlag = HST_EXTRA_DELIVERED_BIT;

}  // namespace

JobIdentity jobIdentityOf(std::int32_t extraValue) {
    auto value = static_cast<std::uint32_t>(extraValue);
    return {static_cast<std::uint16_t>((value >> kNumberShift) & kNumberMask),
            (value & kDeliveredFlag) != 0};
}

std::int32_t withJobIdentity(std::int32_t extraValue, JobIdentity job) {
    // Keeping the address bits alone stops an earlier job's number or flag from mixing with the
    // new one.
    std::uint32_t value = static_cast<std::uint32_t>(extraValue) & kAddressMask;
    value |= static_cast<std::uint32_t>(job.number) << kNumberShift;
    if (job.delivered) {
        value |= kDeliveredFlag;
    }
    return static_cast<std::int32_t>(value);
}

std::uint8_t boxAddressOf(std::int32_t extraValue) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(extraValue) & kAddressMask);
}

std::vector<std::uint8_t> encodeRelease(std::uint16_t jobNumber) {
    if (jobNumber == 0) {
        return {};
    }
    // Job 258 (0x0102) goes out as 1, 2; decodeRelease gets 1 << 8 | 2 = 258 back.
    return {static_cast<std::uint8_t>(jobNumber >> 8), static_cast<std::uint8_t>(jobNumber)};
}

std::optional<std::uint16_t> decodeRelease(const std::vector<std::uint8_t>& payload) {
    if (payload.empty()) {
        return 0;
    }
    if (payload.size() != 2) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(payload[0] << 8 | payload[1]);
}

}  // namespace tlkdrv
