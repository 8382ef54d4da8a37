/*
 * Stands between an HT's transfer code and the line, and decides for each write whether the bytes
 * are swallowed, damaged or sent on. Reads pass through untouched. IoBoxes::runJob makes a new
 * object for each job, so hits_ starts from 0 there.
 */
#include "fault_transport.h"

#include "ymodem_block.h"

namespace ht_emulator {

bool FaultTransport::isDataUnit(std::span<const std::uint8_t> bytes) {
    if (bytes.size() == 1) {
        return bytes[0] == tlkdrv::ymodem::kAck;
    }
    bool block = bytes.size() == tlkdrv::ymodem::kLarge + tlkdrv::ymodem::kBlockOverhead ||
                 bytes.size() == tlkdrv::ymodem::kSmall + tlkdrv::ymodem::kBlockOverhead;
    // Block 0, which carries a file's name, is spared, and so is a later block whose one-byte
    // number has wrapped to 0.
    return block && bytes[1] != 0;
}

bool FaultTransport::endsTheBatch(std::span<const std::uint8_t> bytes) {
    return bytes.size() == tlkdrv::ymodem::kSmall + tlkdrv::ymodem::kBlockOverhead &&
           bytes[1] == 0 && bytes[3] == 0;
}

bool FaultTransport::write(std::span<const std::uint8_t> bytes) {
    switch (fault_.kind) {
        case Fault::Kind::None:
        case Fault::Kind::Parity:
        case Fault::Kind::Framing:
        case Fault::Kind::Overrun:
            break;  // the box's UART reports these, in the polling frames
        case Fault::Kind::Silence:
            return true;
        case Fault::Kind::EndLost:
            if (endsTheBatch(bytes)) {
                return true;
            }
            break;
        case Fault::Kind::Drop:
        case Fault::Kind::Corrupt:
            // A resend is a new write and counts too: drop=2 can lose a block and its first
            // repeat.
            if (hits_ < fault_.count && isDataUnit(bytes)) {
                ++hits_;
                if (fault_.kind == Fault::Kind::Drop) {
                    return true;
                }
                std::vector<std::uint8_t> damaged(bytes.begin(), bytes.end());
                if (damaged.size() == 1) {
                    damaged[0] = tlkdrv::ymodem::kNak;
                } else {
                    // The middle byte lies in the data, so the block's header stays right and its
                    // check fails.
                    damaged[damaged.size() / 2] ^= 0x01;
                }
                return inner_.write(damaged);
            }
            break;
    }
    return inner_.write(bytes);
}

}  // namespace ht_emulator
