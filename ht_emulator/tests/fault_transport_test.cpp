#include "fault_transport.h"

#include <gtest/gtest.h>

#include "ymodem_block.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps what reaches the line.
class Recorder : public tlkdrv::Transport {
  public:
    bool write(std::span<const std::uint8_t> bytes) override {
        writes.emplace_back(bytes.begin(), bytes.end());
        return true;
    }
    long read(std::span<std::uint8_t>, int) override { return 0; }
    std::vector<Bytes> writes;
};

const Bytes kHeader = tlkdrv::encodeBlock(0, Bytes(10, 'n'));
const Bytes kData1 = tlkdrv::encodeBlock(1, Bytes(1024, 'a'));
const Bytes kData2 = tlkdrv::encodeBlock(2, Bytes(20, 'b'));
const Bytes kAck{tlkdrv::ymodem::kAck};
const Bytes kCrc{tlkdrv::ymodem::kCrcRequest};

std::vector<Bytes> through(ht_emulator::Fault fault, const std::vector<Bytes>& writes) {
    Recorder line;
    ht_emulator::FaultTransport faulty(line, fault);
    for (const auto& bytes : writes) {
        faulty.write(bytes);
    }
    return line.writes;
}

// With a count of 1 the first kData1 is lost and its repeat, as a sender would retry it, gets
// through. The header passes without using the count.
TEST(FaultTransport, drop_hits_the_first_data_blocks_only) {
    auto out = through({ht_emulator::Fault::Kind::Drop, 1}, {kHeader, kData1, kData1, kData2});
    EXPECT_EQ(out, (std::vector<Bytes>{kHeader, kData1, kData2}));
}

// The count of 2 goes on the data block and the first ACK; the CRC request does not use it, and
// the second ACK stays an ACK.
TEST(FaultTransport, corrupt_breaks_the_block_check_and_turns_acks_into_naks) {
    auto out = through({ht_emulator::Fault::Kind::Corrupt, 2}, {kCrc, kData1, kAck, kAck});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], kCrc);
    tlkdrv::YmodemBlock block;
    std::size_t used = 0;
    EXPECT_EQ(tlkdrv::decodeBlock(out[1], block, used), tlkdrv::BlockStatus::BadCheck);
    EXPECT_EQ(out[2], Bytes{tlkdrv::ymodem::kNak});
    EXPECT_EQ(out[3], kAck);
}

TEST(FaultTransport, end_lost_swallows_only_the_block_that_ends_the_batch) {
    const Bytes batchEnd = tlkdrv::encodeBlock(0, Bytes(128, 0));
    auto out = through({ht_emulator::Fault::Kind::EndLost, 0}, {kHeader, kData1, batchEnd, kAck});
    EXPECT_EQ(out, (std::vector<Bytes>{kHeader, kData1, kAck}));
}

// Silence has no budget: with a count of 0 it still swallows all three writes.
TEST(FaultTransport, silence_swallows_everything) {
    EXPECT_TRUE(through({ht_emulator::Fault::Kind::Silence, 0}, {kCrc, kData1, kAck}).empty());
}

}  // namespace
