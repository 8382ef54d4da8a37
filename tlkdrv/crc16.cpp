/*
 * Computes the check value bit by bit, appends it to a buffer and reads it back from a frame's
 * end.
 */
#include "crc16.h"

namespace tlkdrv {

std::uint16_t crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t byte : bytes) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

void appendCrc16(std::vector<std::uint8_t>& bytes, std::size_t from) {
    // Computed before the first push_back, which may move the buffer under the span.
    std::uint16_t crc = crc16(std::span(bytes).subspan(from));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
}

std::uint16_t sentCrc16(std::span<const std::uint8_t> frame) {
    // The frame must hold at least two bytes, or end - 2 wraps around.
    std::size_t end = frame.size();
    return static_cast<std::uint16_t>((frame[end - 2] << 8) | frame[end - 1]);
}

}  // namespace tlkdrv
