#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tlkdrv {

// One frame of the polling protocol between the host and the I/O boxes:
//   SYN(0x16) address command length payload[length] crc16(address..payload, high byte first)
// The address is the I/O box (1-16); the command is one ASCII letter. SYN never starts a YMODEM
// block or answer, so a stray block cannot pass for a frame.
struct LineFrame {
    std::uint8_t address = 0;
    char command = 0;
    std::vector<std::uint8_t> payload;

    bool operator==(const LineFrame&) const = default;
};

namespace frame {
inline constexpr std::uint8_t kStart = 0x16;
inline constexpr std::size_t kMaxPayload = 32;
inline constexpr std::size_t kOverhead = 6;

// host -> box
inline constexpr char kPoll = 'P';  // is an HT connected?
inline constexpr char kJob = 'J';   // start the announced job; payload: file count u16, bytes u32
inline constexpr char kRelease = 'R';  // the HT's turn is over
// box -> host
inline constexpr char kIdle = 'I';       // the box is there, no HT in it
inline constexpr char kAnnounce = 'H';   // an HT and its job (see HtAnnounce)
inline constexpr char kAck = 'K';        // Job or Release understood
inline constexpr char kLineError = 'E';  // its UART saw a damaged frame (encodeLineErrors)
}  // namespace frame

enum class DecodeStatus {
    Incomplete,  // wait for more bytes
    Ok,          // a frame was decoded
    BadCheck,    // a whole frame arrived with a wrong CRC
    Malformed,   // not a frame: junk before the start byte, or an impossible length
};

std::vector<std::uint8_t> encodeFrame(const LineFrame& frame);

// Parses one frame from the front of bytes. `consumed` says how many bytes to drop: the frame
// on Ok, its start byte on BadCheck, the junk up to the next start byte on Malformed, 0 on
// Incomplete.
DecodeStatus decodeFrame(std::span<const std::uint8_t> bytes, LineFrame& frame,
                         std::size_t& consumed);

}  // namespace tlkdrv
