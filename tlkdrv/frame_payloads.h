#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tlkdrv.h"

namespace tlkdrv {

// The payload of an announce frame ('H'): the HT's 6-character ID, its job kind (0, 1 or 255),
// its send kind (15 for an application install), and, when it sends, the count and total size
// of its files (u16 and u32, high byte first). 14 bytes; an HT that numbers its jobs adds the job
// number (u16) and its state (1 byte: 1 delivered, else 0), 17 bytes. The job identity travels in
// the record's extraValue (job_identity.h); its box address byte is left 0.
std::vector<std::uint8_t> encodeAnnounce(const HstConnInfo& info);
std::optional<HstConnInfo> decodeAnnounce(const std::vector<std::uint8_t>& payload);

// The payload of a job frame ('J'): what the host is about to send, as the HT may want to check
// its room first: file count u16 and total bytes u32, high byte first. 6 bytes.
struct JobSize {
    std::uint16_t fileCount = 0;
    std::uint32_t totalBytes = 0;
};
std::vector<std::uint8_t> encodeJobSize(const JobSize& size);
std::optional<JobSize> decodeJobSize(const std::vector<std::uint8_t>& payload);

// The payload of a line error frame ('E'): the error flags of the box's UART for the host frame it
// could not take, as the error word's bits HST_ERR_PARITY, HST_ERR_OVERRUN and HST_ERR_FRAMING.
// 1 byte; any other bit makes the payload invalid.
std::vector<std::uint8_t> encodeLineErrors(std::uint16_t errors);
std::optional<std::uint16_t> decodeLineErrors(const std::vector<std::uint8_t>& payload);

}  // namespace tlkdrv
