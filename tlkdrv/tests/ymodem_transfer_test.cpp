/*
 * Runs sendBatch and receiveBatch against each other over a MemoryLine and checks the outcomes,
 * the error words and the files left in the inbox. A test puts its input in the out folder with
 * addFile, may set a fault, a stop point or an option, and then calls run, which sends on a second
 * thread and receives on the test's own. Those settings must be in place before run, since both
 * ends are at work during it.
 */
#include "ymodem_transfer.h"

#include <gtest/gtest.h>

#include <future>

#include "memory_line.h"
#include "test_support/temp_dir.h"
#include "tlkdrv.h"
#include "transfer_files.h"

namespace {

using tlkdrv::OutgoingFile;
using tlkdrv::TransferOutcome;
using tlkdrv::TransferResult;
using tlkdrv::testing::MemoryLine;
using tlkdrv::testing::namesIn;
using tlkdrv::testing::onFirstBlocks;
using tlkdrv::testing::randomBytes;

// A sender on end a and a receiver on end b, each on its own thread as on two machines.
class YmodemTransfer : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(source.path() / "out");
        std::filesystem::create_directory(source.path() / "in");
        options.blockTimeoutMs = 300;
        // The fault tests depend on this count: a block hit twice still gets through on its third
        // sending, while a third hit ends the batch.
        options.retries = 2;
    }

    OutgoingFile addFile(const std::string& name, const std::string& bytes) {
        test_support::writeFile(source.path() / "out" / name, bytes);
        return {source.path() / "out" / name, name};
    }

    std::filesystem::path inbox() const { return source.path() / "in"; }

    // The sender's lambda holds references to files and the fixture, which stay valid because
    // get() waits for it to end before run returns.
    std::pair<TransferResult, TransferResult> run(const std::vector<OutgoingFile>& files) {
        auto sent = std::async(std::launch::async, [&] {
            tlkdrv::LineReader reader(line.a, senderStop);
            return tlkdrv::sendBatch(reader, files, options);
        });
        tlkdrv::LineReader reader(line.b, receiverStop);
        TransferResult received = tlkdrv::receiveBatch(reader, inbox(), receiverOptions());
        return {sent.get(), received};
    }

    // The hook goes on a copy, so the sender's options stay without it and receivedBytes counts
    // the receiving end only.
    tlkdrv::TransferOptions receiverOptions() {
        tlkdrv::TransferOptions receiving = options;
        receiving.onBytes = [this](std::uint64_t bytes) {
            receivedBytes += bytes;
            if (stopAfter && receivedBytes >= stopAfter) {
                // This is the flag the receiver's LineReader was built with, so the stop reaches
                // receiveBatch from inside its own callback.
                receiverStop = true;
            }
        };
        return receiving;
    }

    test_support::TempDir source;
    MemoryLine line;
    tlkdrv::TransferOptions options;
    std::atomic<bool> senderStop{false};
    std::atomic<bool> receiverStop{false};
    // Adds up over the whole batch, not per file, and run does not reset it.
    std::uint64_t receivedBytes = 0;
    // 0 means no stop.
    std::uint64_t stopAfter = 0;
};

TEST_F(YmodemTransfer, moves_a_batch_byte_for_byte) {
    // An empty file, a part block, exactly 1K, and 5000 bytes, which is four 1K blocks and 904
    // bytes over.
    std::vector<std::string> contents{"", randomBytes(100, 1), randomBytes(1024, 2),
                                      randomBytes(5000, 3)};
    std::vector<OutgoingFile> files;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        files.push_back(addFile("F" + std::to_string(i) + ".DAT", contents[i]));
    }
    auto [sent, received] = run(files);
    EXPECT_EQ(sent.outcome, TransferOutcome::Done);
    ASSERT_EQ(received.outcome, TransferOutcome::Done);
    EXPECT_EQ(received.files, (std::vector<std::string>{"F0.DAT", "F1.DAT", "F2.DAT", "F3.DAT"}));
    for (std::size_t i = 0; i < contents.size(); ++i) {
        EXPECT_EQ(test_support::readFile(inbox() / files[i].name), contents[i]) << files[i].name;
    }
    // 0 + 100 + 1024 + 5000: the count covers file contents only, without block padding.
    EXPECT_EQ(receivedBytes, 6124u);
}

TEST_F(YmodemTransfer, repeats_damaged_and_lost_blocks_within_the_retry_count) {
    std::string bytes = randomBytes(4096, 4);
    auto file = addFile("A.DAT", bytes);
    int damaged = 2;
    // Block 1 is dropped twice and passes the third time; block 3 then has a data bit flipped
    // twice and passes the third time. Each block uses up both retries, so the batch is done only
    // if the count starts afresh for each block.
    line.a.fault = [damaged, lost = onFirstBlocks(2, true)](auto& out) mutable {
        if (damaged > 0 && out.size() == 1029 && out[1] == 3) {
            --damaged;
            out[7] ^= 1;
            return true;
        }
        return lost(out);
    };
    auto [sent, received] = run({file});
    EXPECT_EQ(sent.outcome, TransferOutcome::Done);
    EXPECT_EQ(received.outcome, TransferOutcome::Done);
    EXPECT_EQ(test_support::readFile(inbox() / "A.DAT"), bytes);
}

struct FaultRow {
    const char* name;
    bool drop;
    std::uint16_t errorWord;
};

// Rows print as their name, so test listings stay readable.
void PrintTo(const FaultRow& row, std::ostream* out) {
    *out << row.name;
}

class YmodemFaultPastRetries : public YmodemTransfer,
                               public testing::WithParamInterface<FaultRow> {};

TEST_P(YmodemFaultPastRetries, fails_with_its_bit_and_leaves_no_file) {
    auto file = addFile("B.DAT", randomBytes(3000, 5));
    // With 2 retries this hits three writes: the first sending of block 1 and both repeats.
    line.a.fault = onFirstBlocks(options.retries + 1, GetParam().drop);
    auto [sent, received] = run({file});
    EXPECT_EQ(received.outcome, TransferOutcome::Failed);
    EXPECT_EQ(received.errorWord, GetParam().errorWord);
    EXPECT_EQ(sent.outcome, TransferOutcome::Failed);
    EXPECT_TRUE(namesIn(inbox()).empty());
}

// A damaged block arrives and fails its check, while a lost one leaves only silence, so the
// receiver reports a different bit for each.
INSTANTIATE_TEST_SUITE_P(Rows, YmodemFaultPastRetries,
                         testing::Values(FaultRow{"damaged_blocks", false, HST_ERR_TRANSFER},
                                         FaultRow{"lost_blocks", true, HST_ERR_TIMEOUT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(YmodemTransfer, refuses_an_unsafe_name_and_writes_nothing) {
    auto file = addFile("GOOD.DAT", "x");
    // Only the name sent changes; the path still points to GOOD.DAT, so the sender has a file to
    // read and the refusal comes from the receiver.
    file.name = "../EVIL.DAT";
    auto [sent, received] = run({file});
    EXPECT_EQ(received.outcome, TransferOutcome::Failed);
    EXPECT_EQ(received.errorWord, HST_ERR_FILE_OPEN);
    EXPECT_EQ(sent.errorWord, HST_ERR_PROTOCOL);
    EXPECT_TRUE(namesIn(inbox()).empty());
    // The parent of the inbox is where ../EVIL.DAT would have landed.
    EXPECT_EQ(namesIn(source.path()), (std::vector<std::string>{"in", "out"}));
}

TEST_F(YmodemTransfer, a_stop_mid_file_keeps_the_finished_files_only) {
    auto first = addFile("ONE.DAT", randomBytes(2048, 6));
    auto second = addFile("TWO.DAT", randomBytes(8192, 7));
    // All of ONE.DAT and three 1K blocks of TWO.DAT, which leaves 3072 of its 8192 bytes received
    // when the stop comes.
    stopAfter = 2048 + 3072;
    auto [sent, received] = run({first, second});
    EXPECT_EQ(received.outcome, TransferOutcome::Stopped);
    EXPECT_EQ(received.files, std::vector<std::string>{"ONE.DAT"});
    EXPECT_EQ(sent.errorWord, HST_ERR_PROTOCOL);
    EXPECT_EQ(namesIn(inbox()), std::vector<std::string>{"ONE.DAT"});
}

// One job sending a name twice: a host that appends what it receives asks for both copies, in
// order; otherwise the last copy is the file. A file there before the batch is replaced either
// way: it is the HT's copy sent again, not a second one.
TEST_F(YmodemTransfer, a_name_sent_twice_in_a_batch_is_joined_only_when_asked) {
    const std::string first = randomBytes(1500, 8);
    const std::string second = randomBytes(700, 9);
    auto one = addFile("ONE", first);
    auto two = addFile("TWO", second);
    // The two are stored under different names so that each keeps its own contents on disk, and
    // share a name only on the line.
    one.name = two.name = "LOG.DAT";
    test_support::writeFile(inbox() / "OLD.DAT", "there before");
    auto old = addFile("OLD.DAT", "sent again");

    // The second pass finds LOG.DAT left by the first, so it also shows that joining starts from
    // the batch's own first copy: 1500 + 700 bytes, with nothing of the older file. OLD.DAT
    // travels between the copies, so they need not be adjacent to be joined.
    for (const bool join : {false, true}) {
        options.joinRepeatedNames = join;
        auto [sent, received] = run({one, old, two});
        EXPECT_EQ(sent.outcome, TransferOutcome::Done);
        ASSERT_EQ(received.outcome, TransferOutcome::Done);
        EXPECT_EQ(test_support::readFile(inbox() / "LOG.DAT"), join ? first + second : second);
        EXPECT_EQ(test_support::readFile(inbox() / "OLD.DAT"), "sent again");
        EXPECT_EQ(namesIn(inbox()), (std::vector<std::string>{"LOG.DAT", "OLD.DAT"}));
    }
}

}  // namespace
