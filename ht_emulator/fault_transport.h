#pragma once

#include <vector>

#include "emulator_options.h"
#include "transport.h"

namespace ht_emulator {

// The HT's side of the line with its fault: Drop and Corrupt hit the first N data blocks it
// sends (or, when it receives, the first N ACKs it answers: a corrupted ACK arrives as a NAK);
// Silence swallows everything it writes during the job; EndLost only the block that ends the batch
// (block 0 without a name), as when the line is cut just after the last file's end was confirmed.
class FaultTransport : public tlkdrv::Transport {
  public:
    FaultTransport(tlkdrv::Transport& inner, const Fault& fault) : inner_(inner), fault_(fault) {}

    bool write(std::span<const std::uint8_t> bytes) override;
    long read(std::span<std::uint8_t> buffer, int timeoutMs) override {
        return inner_.read(buffer, timeoutMs);
    }

  private:
    static bool isDataUnit(std::span<const std::uint8_t> bytes);
    static bool endsTheBatch(std::span<const std::uint8_t> bytes);

    tlkdrv::Transport& inner_;
    Fault fault_;
    int hits_ = 0;
};

}  // namespace ht_emulator
