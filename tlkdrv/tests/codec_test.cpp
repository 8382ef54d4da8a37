/*
 * Pins the byte layouts of the line protocol and of YMODEM, and what their decoders answer to
 * damaged or partial input. Encoders are compared with bytes written out by hand, so an encoder
 * and decoder that are wrong in the same way still fail. The two stream decoders and the file
 * header decoder run from tables, where each row gives the input and the expected result. Small
 * helpers build a good frame or block and then damage it in one place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crc16.h"
#include "frame_payloads.h"
#include "job_identity.h"
#include "line_frame.h"
#include "ymodem_block.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Names each table case after its row, so a failure shows the row's name instead of an index.
auto rowName = [](const auto& info) { return std::string(info.param.name); };

// 0x31C3 is the published check value of CRC-16/XMODEM for these nine digits. Empty input must
// leave the start value of 0.
TEST(Crc16, matches_the_xmodem_check_value) {
    EXPECT_EQ(tlkdrv::crc16(bytesOf("123456789")), 0x31C3);
    EXPECT_EQ(tlkdrv::crc16({}), 0x0000);
}

// A frame is the start byte 0x16, address, type, payload length, payload and CRC, high byte first.
// The CRC leaves out the start byte, as the poll shows: it covers only 0x03, 'P' and 0x00.
TEST(LineFrame, encodes_byte_for_byte) {
    Bytes poll = tlkdrv::encodeFrame({3, 'P', {}});
    Bytes head{0x16, 0x03, 'P', 0x00};
    std::uint16_t crc = tlkdrv::crc16(Bytes{0x03, 'P', 0x00});
    head.push_back(static_cast<std::uint8_t>(crc >> 8));
    head.push_back(static_cast<std::uint8_t>(crc));
    EXPECT_EQ(poll, head);

    Bytes job = tlkdrv::encodeFrame({16, 'J', {1, 2}});
    // Four bytes of header, two of payload and two of CRC.
    ASSERT_EQ(job.size(), 8u);
    EXPECT_EQ(Bytes(job.begin(), job.begin() + 6), (Bytes{0x16, 16, 'J', 2, 1, 2}));
}

TEST(LineFrame, refuses_a_payload_over_the_limit) {
    EXPECT_THROW(tlkdrv::encodeFrame({1, 'H', Bytes(33, 0)}), std::length_error);
}

// One decoder input with its expected answer; consumed is the number of bytes the caller may drop
// from the front of its buffer.
struct FrameRow {
    const char* name;
    Bytes bytes;
    tlkdrv::DecodeStatus status;
    std::size_t consumed;
};

// Rows print as their name, so test listings stay readable.
void PrintTo(const FrameRow& row, std::ostream* out) {
    *out << row.name;
}

// Flips the lowest bit of one byte in its own copy; the index must lie inside the data.
Bytes withFlippedByte(Bytes bytes, std::size_t at) {
    bytes[at] ^= 0x01;
    return bytes;
}

Bytes withoutLastByte(Bytes bytes) {
    bytes.pop_back();
    return bytes;
}

// The one good frame of the table: 4 header bytes, 14 of payload and 2 of CRC make 20.
Bytes announceFrame() {
    return tlkdrv::encodeFrame({2, 'H', Bytes(14, 'A')});
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FrameDecode : public testing::TestWithParam<FrameRow> {};

TEST_P(FrameDecode, gives_status_and_length) {
    const FrameRow& row = GetParam();
    tlkdrv::LineFrame frame;
    // No row expects 99, so a decoder that forgets to set consumed fails.
    std::size_t consumed = 99;
    EXPECT_EQ(tlkdrv::decodeFrame(row.bytes, frame, consumed), row.status);
    EXPECT_EQ(consumed, row.consumed);
    // The frame is compared only after Ok, and with fixed contents, so a new Ok row must start
    // with announceFrame().
    if (row.status == tlkdrv::DecodeStatus::Ok) {
        EXPECT_EQ(frame, (tlkdrv::LineFrame{2, 'H', Bytes(14, 'A')}));
    }
}

// Incomplete consumes nothing, because more bytes may finish the frame. A bad CRC or an excessive
// length consumes just the start byte, so a real frame hidden behind a false start can still be
// found. Junk is dropped up to the next 0x16: three bytes in junk_before_start, both bytes in
// junk_only. Bytes after a whole frame stay in the buffer, as announce_and_more shows with 20 of
// its 22.
INSTANTIATE_TEST_SUITE_P(
    Rows, FrameDecode,
    testing::Values(FrameRow{"empty", {}, tlkdrv::DecodeStatus::Incomplete, 0},
                    FrameRow{"whole_announce", announceFrame(), tlkdrv::DecodeStatus::Ok, 20},
                    FrameRow{"announce_and_more", concat(announceFrame(), {0x16, 1}),
                             tlkdrv::DecodeStatus::Ok, 20},
                    FrameRow{"header_only", {0x16, 2, 'H'}, tlkdrv::DecodeStatus::Incomplete, 0},
                    FrameRow{"cut_short", withoutLastByte(announceFrame()),
                             tlkdrv::DecodeStatus::Incomplete, 0},
                    FrameRow{"payload_bit_flipped", withFlippedByte(announceFrame(), 6),
                             tlkdrv::DecodeStatus::BadCheck, 1},
                    FrameRow{"address_bit_flipped", withFlippedByte(announceFrame(), 1),
                             tlkdrv::DecodeStatus::BadCheck, 1},
                    FrameRow{"junk_before_start", concat({0x06, 'C', 0x00}, announceFrame()),
                             tlkdrv::DecodeStatus::Malformed, 3},
                    FrameRow{"junk_only", {0x06, 0x06}, tlkdrv::DecodeStatus::Malformed, 2},
                    FrameRow{"length_over_limit",
                             {0x16, 1, 'H', 33, 0, 0},
                             tlkdrv::DecodeStatus::Malformed,
                             1}),
    rowName);

// Numbers travel high byte first: 300 files become 01 2C, and 5 MiB, which is 0x500000, becomes 00
// 50 00 00.
TEST(Announce, round_trips_the_record_fields) {
    HstConnInfo info{};
    std::memcpy(info.htId, "HT0001", 6);
    info.jobKind = HST_JOB_HOST_SENDS;
    info.sendKind = HST_SEND_AP_INSTALL;
    info.fileCount = 300;
    info.totalBytes = 5 * 1024 * 1024;
    Bytes payload = tlkdrv::encodeAnnounce(info);
    EXPECT_EQ(payload,
              (Bytes{'H', 'T', '0', '0', '0', '1', 1, 15, 0x01, 0x2C, 0x00, 0x50, 0x00, 0x00}));
    auto back = tlkdrv::decodeAnnounce(payload);
    ASSERT_TRUE(back);
    // Compares the whole record, so fields the payload does not carry must come back as zero.
    EXPECT_EQ(std::memcmp(&*back, &info, sizeof info), 0);
    EXPECT_FALSE(tlkdrv::decodeAnnounce(Bytes(13, 0)));
}

// The identity adds three bytes to the 14 of a plain announce: the number 0x1234 high byte first,
// then the flag. Sizes between the two forms are refused, as 16 is here.
TEST(Announce, carries_the_job_identity_of_an_ht_that_numbers_its_jobs) {
    HstConnInfo info{};
    std::memcpy(info.htId, "HT0001", 6);
    info.extraValue = tlkdrv::withJobIdentity(0, {0x1234, true});
    Bytes payload = tlkdrv::encodeAnnounce(info);
    ASSERT_EQ(payload.size(), 17u);
    EXPECT_EQ(Bytes(payload.begin() + 14, payload.end()), (Bytes{0x12, 0x34, 1}));
    auto back = tlkdrv::decodeAnnounce(payload);
    ASSERT_TRUE(back);
    EXPECT_EQ(tlkdrv::jobIdentityOf(back->extraValue), (tlkdrv::JobIdentity{0x1234, true}));
    EXPECT_EQ(tlkdrv::boxAddressOf(back->extraValue), 0);
    EXPECT_FALSE(tlkdrv::decodeAnnounce(Bytes(16, 0)));
}

// Both values live in one 32-bit integer, and setting either must leave the other alone. Writing 7
// over 65535 also shows that the old identity is cleared first: merely OR-ing it in would still
// read 65535.
TEST(JobIdentity, shares_extra_value_with_the_box_address) {
    std::int32_t value = tlkdrv::withJobIdentity(16, {65535, true});
    EXPECT_EQ(tlkdrv::boxAddressOf(value), 16);
    EXPECT_EQ(tlkdrv::jobIdentityOf(value), (tlkdrv::JobIdentity{65535, true}));
    EXPECT_EQ(tlkdrv::jobIdentityOf(tlkdrv::withJobIdentity(value, {7, false})),
              (tlkdrv::JobIdentity{7, false}));
    EXPECT_EQ(tlkdrv::boxAddressOf(tlkdrv::withJobIdentity(value, {7, false})), 16);
}

// Job number 0 stands for no job and travels as an empty payload. A payload of one or three bytes
// is refused, not read as a shorter or longer number.
TEST(Release, names_its_job_or_nothing) {
    EXPECT_EQ(tlkdrv::encodeRelease(0x0102), (Bytes{1, 2}));
    EXPECT_EQ(tlkdrv::encodeRelease(0), Bytes{});
    EXPECT_EQ(tlkdrv::decodeRelease({1, 2}), 0x0102);
    EXPECT_EQ(tlkdrv::decodeRelease({}), 0);
    EXPECT_FALSE(tlkdrv::decodeRelease({1}));
    EXPECT_FALSE(tlkdrv::decodeRelease({1, 2, 3}));
}

// Two bytes of count, then four of size: 70000 is 0x00011170, hence 0, 1, 0x11, 0x70.
TEST(JobSize, round_trips_and_refuses_a_wrong_length) {
    Bytes payload = tlkdrv::encodeJobSize({2, 70000});
    EXPECT_EQ(payload, (Bytes{0, 2, 0, 1, 0x11, 0x70}));
    auto back = tlkdrv::decodeJobSize(payload);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fileCount, 2);
    EXPECT_EQ(back->totalBytes, 70000u);
    EXPECT_FALSE(tlkdrv::decodeJobSize(Bytes(5, 0)));
}

// The timeout bit is dropped when encoding, so 0x05 holds only parity and framing. Decoding is
// stricter: an unknown bit such as 0x08, or any length but one byte in these cases, is refused.
TEST(LineErrors, carry_only_the_uart_bits_and_refuse_any_other) {
    Bytes payload = tlkdrv::encodeLineErrors(HST_ERR_PARITY | HST_ERR_FRAMING | HST_ERR_TIMEOUT);
    EXPECT_EQ(payload, (Bytes{0x05}));
    EXPECT_EQ(tlkdrv::decodeLineErrors(payload), HST_ERR_PARITY | HST_ERR_FRAMING);
    EXPECT_EQ(tlkdrv::decodeLineErrors(Bytes{0x02}), HST_ERR_OVERRUN);
    EXPECT_FALSE(tlkdrv::decodeLineErrors(Bytes{0x08}));
    EXPECT_FALSE(tlkdrv::decodeLineErrors(Bytes{}));
    EXPECT_FALSE(tlkdrv::decodeLineErrors(Bytes{0x01, 0x00}));
}

// A small block is 3 header bytes, 128 of data and 2 of CRC. The third byte is the complement of
// the block number, 0xFE for 1. Short data is filled up with 0x1A, and the CRC covers that padding
// but not the header.
TEST(YmodemBlock, encodes_a_small_block_padded) {
    Bytes block = tlkdrv::encodeBlock(1, bytesOf("abc"));
    ASSERT_EQ(block.size(), 133u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 6), (Bytes{0x01, 0x01, 0xFE, 'a', 'b', 'c'}));
    EXPECT_EQ(block[6], 0x1A);
    EXPECT_EQ(block[130], 0x1A);
    Bytes data(block.begin() + 3, block.begin() + 131);
    std::uint16_t crc = tlkdrv::crc16(data);
    EXPECT_EQ(block[131], crc >> 8);
    EXPECT_EQ(block[132], crc & 0xFF);
}

// One byte more than 128 moves to the long form: 3 + 1024 + 2 = 1029 bytes, led by 0x02. Number
// 255 is the highest a byte holds, with complement 0. Data past 1024 bytes is refused, not split.
TEST(YmodemBlock, encodes_a_1k_block_past_128_bytes) {
    Bytes block = tlkdrv::encodeBlock(255, Bytes(129, 0x55));
    ASSERT_EQ(block.size(), 1029u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 3), (Bytes{0x02, 0xFF, 0x00}));
    EXPECT_EQ(block[3 + 128], 0x55);
    EXPECT_EQ(block[3 + 129], 0x1A);
    EXPECT_THROW(tlkdrv::encodeBlock(1, Bytes(1025, 0)), std::length_error);
}

struct BlockRow {
    const char* name;
    Bytes bytes;
    tlkdrv::BlockStatus status;
    std::size_t consumed;
};

void PrintTo(const BlockRow& row, std::ostream* out) {
    *out << row.name;
}

// Its number and contents are repeated in the Ok check below; change them together.
Bytes sampleBlock() {
    return tlkdrv::encodeBlock(7, Bytes(1024, 0x42));
}

class BlockDecode : public testing::TestWithParam<BlockRow> {};

TEST_P(BlockDecode, gives_status_and_length) {
    const BlockRow& row = GetParam();
    tlkdrv::YmodemBlock block;
    std::size_t consumed = 99;
    EXPECT_EQ(tlkdrv::decodeBlock(row.bytes, block, consumed), row.status);
    EXPECT_EQ(consumed, row.consumed);
    if (row.status == tlkdrv::BlockStatus::Ok) {
        EXPECT_EQ(block, (tlkdrv::YmodemBlock{7, Bytes(1024, 0x42)}));
    }
}

// A damaged block is consumed whole, unlike a damaged frame. The complement row still has a
// correct CRC, which covers only the data, so BadNumber must come from comparing bytes 1 and 2.
// The control bytes 0x04 and 0x18 consume nothing and are left for the caller to act on.
INSTANTIATE_TEST_SUITE_P(
    Rows, BlockDecode,
    testing::Values(BlockRow{"empty", {}, tlkdrv::BlockStatus::Incomplete, 0},
                    BlockRow{"whole_1k", sampleBlock(), tlkdrv::BlockStatus::Ok, 1029},
                    BlockRow{"cut_short", withoutLastByte(sampleBlock()),
                             tlkdrv::BlockStatus::Incomplete, 0},
                    BlockRow{"data_bit_flipped", withFlippedByte(sampleBlock(), 500),
                             tlkdrv::BlockStatus::BadCheck, 1029},
                    BlockRow{"crc_bit_flipped", withFlippedByte(sampleBlock(), 1028),
                             tlkdrv::BlockStatus::BadCheck, 1029},
                    BlockRow{"complement_wrong", withFlippedByte(sampleBlock(), 2),
                             tlkdrv::BlockStatus::BadNumber, 1029},
                    BlockRow{"eot", {0x04}, tlkdrv::BlockStatus::NotABlock, 0},
                    BlockRow{"cancel", {0x18, 0x18}, tlkdrv::BlockStatus::NotABlock, 0}),
    rowName);

TEST(YmodemHeader, encodes_name_nul_length) {
    Bytes data = tlkdrv::encodeHeaderData({"DATA.TXT", 1234});
    ASSERT_EQ(data.size(), 128u);
    // The literal is split because "\01234" would be read as the octal escape \012 followed by
    // "34". The count of 13 (8 + 1 + 4) is needed too, as a string made without it would end at
    // the first NUL.
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 14), bytesOf(std::string("DATA.TXT\0"
                                                                          "1234",
                                                                          13) +
                                                              '\0'));
    EXPECT_EQ(data[127], 0);
    EXPECT_EQ(tlkdrv::encodeHeaderData({}), Bytes(128, 0));
}

// A size of nullopt means the header gave no length, which differs from a length of 0. For an
// invalid row the name and size are not looked at.
struct HeaderRow {
    const char* name;
    Bytes data;
    bool valid;
    std::string fileName;
    std::optional<std::uint64_t> size;
};

void PrintTo(const HeaderRow& row, std::ostream* out) {
    *out << row.name;
}

// Fills the text with NULs to the size of a small block's data, which also ends a name that has no
// NUL of its own.
Bytes headerData(const std::string& text) {
    Bytes data = bytesOf(text);
    data.resize(128, 0);
    return data;
}

class HeaderDecode : public testing::TestWithParam<HeaderRow> {};

TEST_P(HeaderDecode, reads_name_and_length) {
    const HeaderRow& row = GetParam();
    auto header = tlkdrv::decodeHeaderData(row.data);
    // Must stop the test on a mismatch, since the lines below read through the optional.
    ASSERT_EQ(header.has_value(), row.valid);
    if (row.valid) {
        EXPECT_EQ(header->name, row.fileName);
        EXPECT_EQ(header->size, row.size);
    }
}

// Only the first field after the name is the length; the further fields of the second row are
// skipped. A length such as "4x2" makes the whole header invalid instead of being read as 4. An
// empty name is valid, as it ends the batch, but a name that fills all 128 bytes without a NUL is
// not.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeaderDecode,
    testing::Values(HeaderRow{"name_and_length",
                              headerData(std::string("a.txt\0"
                                                     "42",
                                                     8)),
                              true, "a.txt", 42},
                    HeaderRow{"lrzsz_length_time_mode",
                              headerData(std::string("a.txt\0"
                                                     "42 14763170332 100644 0 1 42",
                                                     34)),
                              true, "a.txt", 42},
                    HeaderRow{"no_length", headerData(std::string("a.txt", 5)), true, "a.txt",
                              std::nullopt},
                    HeaderRow{"end_of_batch", Bytes(128, 0), true, "", std::nullopt},
                    HeaderRow{"lrzsz_end_of_batch_with_trailing_bytes",
                              [] {
                                  // Byte 0 stays NUL, so the name is empty, and the stray bytes
                                  // near the end must not turn the block into a file or an error.
                                  Bytes data(128, 0);
                                  data[120] = '0';
                                  data[126] = 0x20;
                                  return data;
                              }(),
                              true, "", std::nullopt},
                    HeaderRow{"length_not_a_number",
                              headerData(std::string("a.txt\0"
                                                     "4x2",
                                                     9)),
                              false, "", std::nullopt},
                    HeaderRow{"name_without_nul", Bytes(128, 'a'), false, "", std::nullopt}),
    rowName);

}  // namespace
