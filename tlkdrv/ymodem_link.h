#pragma once

#include <cstdint>
#include <initializer_list>

#include "line_reader.h"
#include "ymodem_transfer.h"

namespace tlkdrv {

// Small steps both YMODEM ends share.

bool sendByte(LineReader& line, std::uint8_t byte);
// Answers that follow each other at once go out in one write: one wake-up less at each end.
bool sendBytes(LineReader& line, std::initializer_list<std::uint8_t> bytes);

// Aborts the batch the way lrzsz understands: a run of CAN bytes.
void sendCancel(LineReader& line);

// True when the buffer starts with two CAN bytes: the peer aborted.
bool peerCancelled(const LineReader& line);

// Ends a transfer: Stopped for a stop request, else Failed with the cause's bit (FATAL when the
// line itself failed). Cancels the peer's side either way.
TransferResult endTransfer(LineReader& line, WaitResult why, std::uint16_t cause,
                           std::vector<std::string> files);

}  // namespace tlkdrv
