#pragma once

#include <cstdint>
#include <span>

namespace tlkdrv {

// Writes every byte to the descriptor: a write cut short by a signal is taken up again, and a
// non-blocking descriptor that is full is waited on (100 ms at a time) before the next try. False
// on any other error.
bool writeAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace tlkdrv
