/*
 * Builds and parses the frames of the polling protocol. The decoder looks only at the front of a
 * buffer that may hold junk, part of a frame or several frames, and tells the caller how much to
 * drop before trying again. It writes the output frame on Ok alone.
 */
#include "line_frame.h"

#include <algorithm>
#include <stdexcept>

#include "crc16.h"

namespace tlkdrv {

std::vector<std::uint8_t> encodeFrame(const LineFrame& frame) {
    if (frame.payload.size() > frame::kMaxPayload) {
        throw std::length_error("line frame payload too long");
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(frame.payload.size() + frame::kOverhead);
    bytes.push_back(frame::kStart);
    bytes.push_back(frame.address);
    bytes.push_back(static_cast<std::uint8_t>(frame.command));
    bytes.push_back(static_cast<std::uint8_t>(frame.payload.size()));
    for (std::uint8_t byte : frame.payload) {
        bytes.push_back(byte);
    }
    // The check starts at index 1, past the start byte, as it does in the decoder.
    appendCrc16(bytes, 1);
    return bytes;
}

DecodeStatus decodeFrame(std::span<const std::uint8_t> bytes, LineFrame& frame,
                         std::size_t& consumed) {
    consumed = 0;
    if (bytes.empty()) {
        return DecodeStatus::Incomplete;
    }
    if (bytes[0] != frame::kStart) {
        // Junk 0x41 0x42 before a start byte gives a count of 2; with no start byte in sight all
        // bytes go.
        auto next = std::find(bytes.begin() + 1, bytes.end(), frame::kStart);
        consumed = static_cast<std::size_t>(next - bytes.begin());
        return DecodeStatus::Malformed;
    }
    if (bytes.size() < 4) {
        return DecodeStatus::Incomplete;
    }
    std::size_t length = bytes[3];
    // Refused before waiting for the rest: a length byte of 200 would otherwise ask for 206 bytes.
    if (length > frame::kMaxPayload) {
        consumed = 1;
        return DecodeStatus::Malformed;
    }
    std::size_t total = length + frame::kOverhead;
    if (bytes.size() < total) {
        return DecodeStatus::Incomplete;
    }
    std::uint16_t sent = sentCrc16(bytes.first(total));
    // A 2-byte payload makes 8 bytes in all, of which the check covers 5: address, command, length
    // and payload.
    if (crc16(bytes.subspan(1, length + 3)) != sent) {
        // Only the start byte goes: it may have been a SYN inside a block's tail, and a real
        // frame may begin within the bytes it seemed to cover.
        consumed = 1;
        return DecodeStatus::BadCheck;
    }
    consumed = total;
    frame.address = bytes[1];
    frame.command = static_cast<char>(bytes[2]);
    frame.payload.assign(bytes.begin() + 4,
                         bytes.begin() + 4 + static_cast<std::ptrdiff_t>(length));
    return DecodeStatus::Ok;
}

}  // namespace tlkdrv
