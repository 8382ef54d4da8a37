/*
 * Holds the writes and the ending that sender and receiver have in common. Bytes go straight to
 * the reader's transport, while a cancel from the peer is looked for in the reader's buffer
 * without removing it.
 */
#include "ymodem_link.h"

#include <array>

#include "tlkdrv.h"
#include "ymodem_block.h"

namespace tlkdrv {

bool sendByte(LineReader& line, std::uint8_t byte) {
    return line.transport().write(std::span(&byte, 1));
}

bool sendBytes(LineReader& line, std::initializer_list<std::uint8_t> bytes) {
    return line.transport().write(std::span(bytes.begin(), bytes.size()));
}

// Five bytes where peerCancelled needs two, so a cancel can survive the loss of some.
void sendCancel(LineReader& line) {
    std::array<std::uint8_t, 5> cancel;
    cancel.fill(ymodem::kCan);
    line.transport().write(cancel);
}

bool peerCancelled(const LineReader& line) {
    const auto& bytes = line.buffer();
    return bytes.size() >= 2 && bytes[0] == ymodem::kCan && bytes[1] == ymodem::kCan;
}

TransferResult endTransfer(LineReader& line, WaitResult why, std::uint16_t cause,
                           std::vector<std::string> files) {
    TransferResult result;
    result.files = std::move(files);
    // A failed line gets no cancel, as nothing can be sent on it.
    if (why == WaitResult::Failed) {
        result.outcome = TransferOutcome::Failed;
        result.errorWord = HST_ERR_FATAL;
        return result;
    }
    sendCancel(line);
    if (why == WaitResult::Stopped) {
        result.outcome = TransferOutcome::Stopped;
        return result;
    }
    result.outcome = TransferOutcome::Failed;
    // Parity, overrun and framing errors counted by the port join the cause.
    result.errorWord = static_cast<std::uint16_t>(cause | line.transport().takeLineErrors());
    return result;
}

}  // namespace tlkdrv
