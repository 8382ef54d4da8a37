/*
 * Converts announce, job and line error records to frame payloads and back, building multi-byte
 * numbers by shifts so the machine's byte order plays no part. Each decoder checks the payload's
 * length before it reads, which the getters rely on because they index without a check, and
 * answers nullopt for a length it does not know.
 */
#include "frame_payloads.h"

#include <algorithm>

#include "job_identity.h"

namespace tlkdrv {
namespace {

void putU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    putU16(out, value >> 16);
    putU16(out, value & 0xFFFF);
}

std::uint32_t getU16(const std::vector<std::uint8_t>& in, std::size_t at) {
    // Bytes 0x12 0x34 give 0x1234; at + 1 must lie inside the payload.
    return static_cast<std::uint32_t>(in[at] << 8 | in[at + 1]);
}

std::uint32_t getU32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return getU16(in, at) << 16 | getU16(in, at + 2);
}

constexpr std::size_t kAnnounceSize = 14;
constexpr std::size_t kNumberedAnnounceSize = 17;
constexpr std::size_t kJobSize = 6;
constexpr std::uint16_t kLineErrorBits = HST_ERR_PARITY | HST_ERR_OVERRUN | HST_ERR_FRAMING;

}  // namespace

std::vector<std::uint8_t> encodeAnnounce(const HstConnInfo& info) {
    std::vector<std::uint8_t> out(info.htId, info.htId + HST_ID_LENGTH);
    out.push_back(static_cast<std::uint8_t>(info.jobKind));
    out.push_back(static_cast<std::uint8_t>(info.sendKind));
    // Clamped, not cut: 70000 goes out as 65535 where a plain cast would send 4464, and a negative
    // count goes out as 0.
    putU16(out, static_cast<std::uint32_t>(std::clamp(info.fileCount, 0, 0xFFFF)));
    putU32(out, static_cast<std::uint32_t>(std::max(info.totalBytes, 0)));
    JobIdentity job = jobIdentityOf(info.extraValue);
    // Job number 0 stands for an HT that does not number its jobs. The three bytes are then left
    // out, and the length alone tells the decoder which form it has.
    if (job.number != 0) {
        putU16(out, job.number);
        out.push_back(job.delivered ? 1 : 0);
    }
    return out;
}

std::optional<HstConnInfo> decodeAnnounce(const std::vector<std::uint8_t>& payload) {
    if (payload.size() != kAnnounceSize && payload.size() != kNumberedAnnounceSize) {
        return std::nullopt;
    }
    HstConnInfo info{};
    std::copy_n(payload.begin(), HST_ID_LENGTH, info.htId);
    info.jobKind = payload[6];
    info.sendKind = payload[7];
    info.fileCount = static_cast<std::int32_t>(getU16(payload, 8));
    // Capped because the record's field is signed: 0x80000000 becomes 2147483647 instead of a
    // negative size.
    info.totalBytes =
        static_cast<std::int32_t>(std::min<std::uint32_t>(getU32(payload, 10), INT32_MAX));
    if (payload.size() == kNumberedAnnounceSize) {
        JobIdentity job{static_cast<std::uint16_t>(getU16(payload, 14)), payload[16] == 1};
        // The payload does not carry the box address, so it is 0 here; HostSession::poll puts in
        // the one the sweep reports.
        info.extraValue = withJobIdentity(0, job);
    }
    return info;
}

std::vector<std::uint8_t> encodeJobSize(const JobSize& size) {
    std::vector<std::uint8_t> out;
    putU16(out, size.fileCount);
    putU32(out, size.totalBytes);
    return out;
}

std::optional<JobSize> decodeJobSize(const std::vector<std::uint8_t>& payload) {
    if (payload.size() != kJobSize) {
        return std::nullopt;
    }
    return JobSize{static_cast<std::uint16_t>(getU16(payload, 0)), getU32(payload, 2)};
}

std::vector<std::uint8_t> encodeLineErrors(std::uint16_t errors) {
    return {static_cast<std::uint8_t>(errors & kLineErrorBits)};
}

std::optional<std::uint16_t> decodeLineErrors(const std::vector<std::uint8_t>& payload) {
    if (payload.size() != 1 || (payload[0] & ~kLineErrorBits) != 0) {
        return std::nullopt;
    }
    return payload[0];
}

}  // namespace tlkdrv
