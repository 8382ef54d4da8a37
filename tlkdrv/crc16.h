#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tlkdrv {

// CRC-16/XMODEM (polynomial 0x1021, initial value 0, no reflection): the check value of both the
// polling frames and the YMODEM blocks, sent high byte first.
std::uint16_t crc16(std::span<const std::uint8_t> bytes);

// Appends the check value of bytes[from..] to bytes, in its order on the line.
void appendCrc16(std::vector<std::uint8_t>& bytes, std::size_t from);

// The check value carried in the last two bytes of a frame or block.
std::uint16_t sentCrc16(std::span<const std::uint8_t> frame);

}  // namespace tlkdrv
