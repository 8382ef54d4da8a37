#pragma once

#include <cstdint>
#include <span>

namespace tlkdrv {

// CRC-16/XMODEM (polynomial 0x1021, initial value 0, no reflection): the check value of both the
// polling frames and the YMODEM blocks, sent high byte first.
std::uint16_t crc16(std::span<const std::uint8_t> bytes);

}  // namespace tlkdrv
