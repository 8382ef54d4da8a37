#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sendrik/gateway/smpp_pdu.h"

namespace sendrik::smpp {

// Cuts a TCP byte stream into PDUs: append what arrived, then take whole
// PDUs one at a time. A command_length below the header size or above the cap
// throws PduError as soon as the length field is complete, so a hostile peer
// can never make the buffer grow past one capped PDU plus one read.
class PduFramer {
  public:
    explicit PduFramer(std::size_t maxPduLength = kMaxPduLength) : maxPduLength_(maxPduLength) {}

    void append(std::span<const std::uint8_t> bytes);
    // The next whole PDU, or nothing while it is still incomplete.
    std::optional<Pdu> next();
    // Octets received but not yet taken as a PDU.
    std::size_t pending() const { return buffer_.size() - start_; }

  private:
    std::size_t maxPduLength_;
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
};

}  // namespace sendrik::smpp
