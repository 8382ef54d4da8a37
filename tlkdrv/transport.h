#pragma once

#include <cstdint>
#include <span>

namespace tlkdrv {

// The byte line under the protocols: a serial port, a pseudo-terminal, or bytes from memory in
// tests.
class Transport {
  public:
    virtual ~Transport() = default;
    // Writes every byte; false when the line failed.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    // Waits up to timeoutMs for bytes: above 0 the count read, 0 on time-out, below 0 when the
    // line failed.
    virtual long read(std::span<std::uint8_t> buffer, int timeoutMs) = 0;
    // Line errors the port counted since the last call, as HST_ERR_PARITY, HST_ERR_OVERRUN and
    // HST_ERR_FRAMING bits; 0 when the port cannot count them (a pseudo-terminal).
    virtual std::uint16_t takeLineErrors() { return 0; }
};

}  // namespace tlkdrv
