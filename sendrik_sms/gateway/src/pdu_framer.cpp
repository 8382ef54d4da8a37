/*
 * Cuts a byte stream into PDUs. The caller appends whatever arrived and calls next() until it
 * returns nothing; start_ marks where the unread octets begin.
 */
#include "sendrik/gateway/pdu_framer.h"

#include <string>

namespace sendrik::smpp {

void PduFramer::append(std::span<const std::uint8_t> bytes) {
    // Drop consumed octets before growing, so the buffer stays one PDU wide.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > buffer_.size() / 2) {
        // Erasing only when more than half is consumed limits the copying: with 100 octets and
        // start_ at 60, 40 are moved.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Pdu> PduFramer::next() {
    if (pending() < 4) {
        return std::nullopt;
    }
    const std::uint8_t* head = buffer_.data() + start_;
    std::size_t length = std::size_t{head[0]} << 24 | std::size_t{head[1]} << 16 |
                         std::size_t{head[2]} << 8 | std::size_t{head[3]};
    // Checked before waiting for the body, so an impossible length fails at once. start_ stays
    // put, so calling next() again throws again.
    if (length < kHeaderLength || length > maxPduLength_) {
        throw PduError("command_length " + std::to_string(length) + " is outside 16.." +
                       std::to_string(maxPduLength_));
    }
    if (pending() < length) {
        return std::nullopt;
    }
    Pdu pdu = decodePdu({head, length});
    start_ += length;
    return pdu;
}

}  // namespace sendrik::smpp
