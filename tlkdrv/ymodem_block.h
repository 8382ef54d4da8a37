#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tlkdrv {

// YMODEM (batch XMODEM-1K with CRC-16) as lrzsz's sb and rb speak it.
namespace ymodem {
inline constexpr std::uint8_t kSoh = 0x01;  // 128-byte block follows
inline constexpr std::uint8_t kStx = 0x02;  // 1024-byte block follows
inline constexpr std::uint8_t kEot = 0x04;  // end of one file
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr std::uint8_t kCan = 0x18;  // two in a row abort the batch
inline constexpr std::uint8_t kCrcRequest = 'C';
inline constexpr std::uint8_t kPad = 0x1A;  // fills the last block; the header's length cuts it
inline constexpr std::size_t kSmall = 128;
inline constexpr std::size_t kLarge = 1024;
inline constexpr std::size_t kBlockOverhead = 5;  // start, number, its complement, CRC
}  // namespace ymodem

// One block: start byte, block number, its complement, 128 or 1024 data bytes, CRC-16 of the
// data, high byte first.
struct YmodemBlock {
    std::uint8_t number = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const YmodemBlock&) const = default;
};

enum class BlockStatus {
    Incomplete,  // wait for more bytes
    Ok,
    BadCheck,   // a whole block with a wrong CRC: answer NAK
    BadNumber,  // the number and its complement disagree: answer NAK
    NotABlock,  // the first byte starts no block (EOT, CAN or junk): the caller decides
};

// Data shorter than a block is padded with kPad: up to 128 bytes into a small block, else into a
// 1K block. Longer data is an error.
std::vector<std::uint8_t> encodeBlock(std::uint8_t number, std::span<const std::uint8_t> data);

// Parses one block from the front of bytes; `consumed` is the block's length on Ok, BadCheck and
// BadNumber, else 0.
BlockStatus decodeBlock(std::span<const std::uint8_t> bytes, YmodemBlock& block,
                        std::size_t& consumed);

// Block 0: the file's name, NUL, its length in decimal, NUL-padded to 128 bytes. An empty name
// ends the batch.
struct FileHeader {
    std::string name;
    std::optional<std::uint64_t> size;  // absent: the sender gave none; keep every byte
};
std::vector<std::uint8_t> encodeHeaderData(const FileHeader& header);
// Empty name: end of batch (lrzsz leaves other bytes behind the empty name, so only the first
// byte is read). nullopt: the data holds no NUL-terminated name or its length is no number.
std::optional<FileHeader> decodeHeaderData(std::span<const std::uint8_t> data);

}  // namespace tlkdrv
