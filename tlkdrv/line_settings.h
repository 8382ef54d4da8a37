#pragma once

#include <optional>
#include <string>

#include "tlkdrv.h"

namespace tlkdrv {

enum class Parity { None, Odd, Even };

// The serial framing and the protocol's timing, read from the host's HstLineParam.
struct LineSettings {
    int bitsPerSecond = 9600;
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;
    int responseTimeoutMs = 500;  // linePrmA x 10 ms: how long a box has to answer a frame
    int blockTimeoutMs = 3000;    // linePrmB ms: how long to wait for a block or its answer
    int retries = 3;              // linePrmC: repeats of a frame or block before giving up

    // Bits on the wire per byte: start bit, data bits, parity bit, stop bits.
    int bitsPerByte() const { return 1 + dataBits + (parity == Parity::None ? 0 : 1) + stopBits; }
    // How long a YMODEM end waits for a block (or, twice that, for its answer): the block time-out,
    // but never less than a 1K block takes on the line plus kBlockMarginMs. At 1200 and 2400 bit/s
    // a 1K block alone takes 8.6 s and 4.3 s, longer than the default time-out of 3 s: a receiver
    // asking again before the block is through would never get one whole.
    int blockWaitMs() const;

    static constexpr int kBlockMarginMs = 500;
};

// nullopt when a value lies outside its documented range.
std::optional<LineSettings> lineSettingsFrom(const HstLineParam& param);

// The device of port 0 or 1: the environment variable TLKDRV_PORT0 or TLKDRV_PORT1 when set and
// not empty, else /dev/ttyS0 or /dev/ttyS1 (COM1 or COM2 on Windows). nullopt for any other port.
std::optional<std::string> portDevicePath(int port);

}  // namespace tlkdrv
