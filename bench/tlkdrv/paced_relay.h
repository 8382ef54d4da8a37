#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "pty_pair.h"

// Two pseudo-terminal pairs joined by a relay that carries each direction no faster than a
// serial line of the given speed (10 bit times a byte, 8N1), and counts the bytes: the host
// opens hostDevice(), the HT side htDevice().
class PacedRelay {
  public:
    explicit PacedRelay(int bitsPerSecond);
    ~PacedRelay();

    const std::string& hostDevice() const { return host_.device(); }
    const std::string& htDevice() const { return ht_.device(); }
    std::uint64_t wireBytes() const { return toHt_ + toHost_; }
    void resetCount() { toHt_ = toHost_ = 0; }

  private:
    void carry(int from, int to, std::atomic<std::uint64_t>& count);

    int bitsPerSecond_;
    tlkdrv::PtyPair host_;
    tlkdrv::PtyPair ht_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> toHt_{0};
    std::atomic<std::uint64_t> toHost_{0};
    std::thread hostToHt_;
    std::thread htToHost_;
};
