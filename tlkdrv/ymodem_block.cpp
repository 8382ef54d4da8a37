/*
 * Turns blocks into bytes and back, and does the same for the file header carried in the data of
 * block 0. The functions keep no state. decodeBlock looks only at the front of the bytes and
 * reports how many to drop, so a caller can collect bytes, try, and try again with more. The
 * header functions see a block's data alone, without its start bytes or CRC.
 */
#include "ymodem_block.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "crc16.h"

namespace tlkdrv {

std::vector<std::uint8_t> encodeBlock(std::uint8_t number, std::span<const std::uint8_t> data) {
    if (data.size() > ymodem::kLarge) {
        throw std::length_error("YMODEM block data too long");
    }
    std::size_t size = data.size() <= ymodem::kSmall ? ymodem::kSmall : ymodem::kLarge;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size + ymodem::kBlockOverhead);
    bytes.push_back(size == ymodem::kSmall ? ymodem::kSoh : ymodem::kStx);
    bytes.push_back(number);
    bytes.push_back(static_cast<std::uint8_t>(~number));
    bytes.insert(bytes.end(), data.begin(), data.end());
    // Fills up to the end of the data part: 100 data bytes get 28 pad bytes, which makes 131 with
    // the three leading bytes and 133 with the CRC. The CRC skips those three but covers the
    // padding.
    bytes.resize(size + 3, ymodem::kPad);
    appendCrc16(bytes, 3);
    return bytes;
}

BlockStatus decodeBlock(std::span<const std::uint8_t> bytes, YmodemBlock& block,
                        std::size_t& consumed) {
    consumed = 0;
    if (bytes.empty()) {
        return BlockStatus::Incomplete;
    }
    std::size_t size;
    if (bytes[0] == ymodem::kSoh) {
        size = ymodem::kSmall;
    } else if (bytes[0] == ymodem::kStx) {
        size = ymodem::kLarge;
    } else {
        return BlockStatus::NotABlock;
    }
    std::size_t total = size + ymodem::kBlockOverhead;
    if (bytes.size() < total) {
        return BlockStatus::Incomplete;
    }
    // Set before the checks, so the caller can drop a damaged block whole. The block argument is
    // written only when both checks pass.
    consumed = total;
    if (static_cast<std::uint8_t>(bytes[1] ^ bytes[2]) != 0xFF) {
        return BlockStatus::BadNumber;
    }
    auto data = bytes.subspan(3, size);
    std::uint16_t sent = sentCrc16(bytes.first(total));
    if (crc16(data) != sent) {
        return BlockStatus::BadCheck;
    }
    block.number = bytes[1];
    block.data.assign(data.begin(), data.end());
    return BlockStatus::Ok;
}

std::vector<std::uint8_t> encodeHeaderData(const FileHeader& header) {
    std::string text = header.name;
    if (!text.empty()) {
        text += '\0';
        text += std::to_string(header.size.value_or(0));
    }
    // At least one byte must remain for the closing NUL, so a text of exactly 128 bytes already
    // takes a 1K block.
    if (text.size() >= ymodem::kLarge) {
        throw std::length_error("YMODEM file name too long");
    }
    std::vector<std::uint8_t> data(text.begin(), text.end());
    data.resize(text.size() < ymodem::kSmall ? ymodem::kSmall : ymodem::kLarge, 0);
    return data;
}

std::optional<FileHeader> decodeHeaderData(std::span<const std::uint8_t> data) {
    if (data.empty() || data[0] == 0) {
        return FileHeader{};
    }
    auto nameEnd = std::find(data.begin(), data.end(), 0);
    if (nameEnd == data.end()) {
        return std::nullopt;
    }
    FileHeader header{std::string(data.begin(), nameEnd), std::nullopt};
    auto digits = reinterpret_cast<const char*>(&*nameEnd) + 1;
    auto end = reinterpret_cast<const char*>(data.data() + data.size());
    // The length may be followed by a blank and the modification time, which we ignore; a
    // header with no length at all (some senders) leaves it unknown.
    if (digits < end && *digits != 0) {
        std::uint64_t size = 0;
        // Reading stops at the first non-digit: "5000 1407" gives 5000, while "50x" is refused, as
        // is a number too large for 64 bits.
        auto [rest, error] = std::from_chars(digits, end, size);
        if (error != std::errc{} || (rest < end && *rest != ' ' && *rest != 0)) {
            return std::nullopt;
        }
        header.size = size;
    }
    return header;
}

}  // namespace tlkdrv
