#pragma once

#include <chrono>

#include "transport.h"

namespace tlkdrv {

// Writes no faster than a serial line of the given speed and framing would carry them: a
// pseudo-terminal has no baud rate, so the emulator and the benchmarks pace themselves.
class PacedTransport : public Transport {
  public:
    PacedTransport(Transport& inner, int bitsPerSecond, int bitsPerByte)
        : inner_(inner), nanosPerByte_(1'000'000'000LL * bitsPerByte / bitsPerSecond) {}

    bool write(std::span<const std::uint8_t> bytes) override;
    long read(std::span<std::uint8_t> buffer, int timeoutMs) override {
        return inner_.read(buffer, timeoutMs);
    }
    std::uint16_t takeLineErrors() override { return inner_.takeLineErrors(); }

  private:
    // Bytes handed on at once: small enough that the far end sees them arrive as on a line.
    static constexpr std::size_t kChunk = 16;

    Transport& inner_;
    long long nanosPerByte_;
    std::chrono::steady_clock::time_point lineFree_{};
};

}  // namespace tlkdrv
