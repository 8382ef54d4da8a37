/*
 * Receives a YMODEM batch and stores its files in a directory, as the side that asks for each
 * step. A loop alternates between waiting for a header block and receiving that file's data, until
 * a header with an empty name ends the batch. Both phases read the line through one function that
 * turns buffered bytes into events, and both answer with ACK, NAK or 'C'. They share one attempt
 * counter, which each phase resets on entry. Any failure goes through a single exit that cancels
 * the peer's side and fills the result, so callers of that exit only have to unwind.
 */
#include <algorithm>
#include <optional>

#include "file_name_check.h"
#include "received_file.h"
#include "tlkdrv.h"
#include "ymodem_block.h"
#include "ymodem_link.h"
#include "ymodem_transfer.h"

namespace tlkdrv {
namespace {

// Quiet time that marks the end of a damaged block's tail.
constexpr int kPurgeMs = 100;

// What the line delivered or why the wait ended. Timeout and BadBlock can be retried; Cancelled,
// Stopped and Failed end the batch in both phases.
enum class Item { Block, BadBlock, Eot, Cancelled, Timeout, Stopped, Failed };

// Good for one batch: files_, result_ and attempts_ carry state through run() and are not reset
// for a second one. The line, directory and options are held by reference and must outlive the
// object.
class BatchReceiver {
  public:
    BatchReceiver(LineReader& line, const std::filesystem::path& directory,
                  const TransferOptions& options)
        : line_(line), directory_(directory), options_(options) {}

    TransferResult run();

  private:
    // The next block or signal from the sender, by the deadline of the request that asked for it.
    Item next(YmodemBlock& block, const Deadline& due);
    Deadline blockDue() const { return Deadline(options_.blockTimeoutMs); }
    // nullopt with result_ set when the batch ended without a header. acknowledgeEnd: the
    // previous file's EOT is answered in the same write as the request for the next header.
    std::optional<FileHeader> awaitHeader(bool acknowledgeEnd);
    bool receiveData(ReceivedFile& file, const FileHeader& header);
    bool fail(Item why, std::uint16_t cause);
    // Counts the failure and tells whether it is one too many. With retries = 3, the first three
    // failures lead to another request and the fourth gives up. Damaged blocks and timeouts share
    // the count.
    bool tooManyAttempts() { return ++attempts_ > options_.retries; }

    LineReader& line_;
    const std::filesystem::path& directory_;
    const TransferOptions& options_;
    std::vector<std::string> files_;
    TransferResult result_;
    int attempts_ = 0;
};

// Decodes from the front of the buffer and asks the line for more only when that front is
// undecided. An incomplete block stays buffered, so each pass decodes it again from its start
// byte.
Item BatchReceiver::next(YmodemBlock& block, const Deadline& due) {
    while (true) {
        auto& bytes = line_.buffer();
        std::size_t used = 0;
        switch (decodeBlock(bytes, block, used)) {
            case BlockStatus::Ok:
                line_.drop(used);
                return Item::Block;
            case BlockStatus::BadCheck:
            case BlockStatus::BadNumber:
                line_.drop(used);
                return Item::BadBlock;
            case BlockStatus::NotABlock:
                if (bytes[0] == ymodem::kEot) {
                    line_.drop(1);
                    return Item::Eot;
                }
                if (peerCancelled(line_)) {
                    return Item::Cancelled;
                }
                // A lone CAN is kept until the next byte shows whether it is the first of a pair.
                // If another byte has followed and it is no CAN, the first one is dropped as
                // noise.
                if (bytes[0] != ymodem::kCan || bytes.size() > 1) {
                    line_.drop(1);  // line noise between blocks
                    continue;
                }
                break;
            case BlockStatus::Incomplete:
                break;
        }
        switch (line_.more(due)) {
            case WaitResult::Ok:
                continue;
            case WaitResult::Timeout:
                line_.clear();  // a block cut short: its rest is not coming
                return Item::Timeout;
            case WaitResult::Stopped:
                return Item::Stopped;
            case WaitResult::Failed:
                return Item::Failed;
        }
    }
}

// Items other than Stopped and Failed map to WaitResult::Ok, meaning that the line still works and
// the cause's bit explains the failure. Files finished earlier in the batch are still reported.
// Returns false so that callers can return it directly.
bool BatchReceiver::fail(Item why, std::uint16_t cause) {
    WaitResult wait = why == Item::Stopped  ? WaitResult::Stopped
                      : why == Item::Failed ? WaitResult::Failed
                                            : WaitResult::Ok;
    result_ = endTransfer(line_, wait, cause, files_);
    return false;
}

std::optional<FileHeader> BatchReceiver::awaitHeader(bool acknowledgeEnd) {
    attempts_ = 0;
    if (acknowledgeEnd) {
        sendBytes(line_, {ymodem::kAck, ymodem::kCrcRequest});
    } else {
        sendByte(line_, ymodem::kCrcRequest);
    }
    YmodemBlock block;
    Deadline due = blockDue();
    while (true) {
        Item item = next(block, due);
        switch (item) {
            case Item::Block:
                if (block.number != 0) {
                    sendByte(line_, ymodem::kAck);  // the last block again: our ACK was lost
                    continue;
                }
                // A header that cannot be parsed ends the batch at once: its CRC was right, so a
                // repeat would bring the same bytes.
                if (auto header = decodeHeaderData(block.data)) {
                    return header;
                }
                fail(item, HST_ERR_PROTOCOL);
                return std::nullopt;
            case Item::Eot:
                sendByte(line_, ymodem::kAck);  // the last file's end again: our ACK was lost
                continue;
            case Item::BadBlock:
                if (tooManyAttempts()) {
                    fail(item, HST_ERR_TRANSFER);
                    return std::nullopt;
                }
                line_.purge(kPurgeMs, options_.blockTimeoutMs);
                sendByte(line_, ymodem::kCrcRequest);
                due = blockDue();
                continue;
            case Item::Timeout:
                if (tooManyAttempts()) {
                    fail(item, HST_ERR_TIMEOUT);
                    return std::nullopt;
                }
                sendByte(line_, ymodem::kCrcRequest);
                due = blockDue();
                continue;
            case Item::Cancelled:
                fail(item, HST_ERR_PROTOCOL);
                return std::nullopt;
            case Item::Stopped:
            case Item::Failed:
                fail(item, 0);
                return std::nullopt;
        }
    }
}

bool BatchReceiver::receiveData(ReceivedFile& file, const FileHeader& header) {
    attempts_ = 0;
    std::uint8_t expected = 1;
    std::uint64_t received = 0;
    YmodemBlock block;
    Deadline due = blockDue();
    while (true) {
        Item item = next(block, due);
        switch (item) {
            case Item::Block: {
                // The cast keeps the comparison within a byte: after block 255 expected wraps to
                // 0, and 0 - 1 must give 255, not -1.
                if (block.number == static_cast<std::uint8_t>(expected - 1)) {
                    sendByte(line_, ymodem::kAck);  // a repeat: our ACK was lost
                    // A repeated header means the sender missed the ACK and perhaps the 'C' behind
                    // it, so both go out again. Once data has been kept, number 0 is a wrapped
                    // data block and needs only the ACK.
                    if (block.number == 0 && received == 0) {
                        sendByte(line_, ymodem::kCrcRequest);
                    }
                    continue;
                }
                // Neither the repeat nor the next block: a gap that a NAK cannot fill, since it
                // only asks for the current block again.
                if (block.number != expected) {
                    return fail(item, HST_ERR_PROTOCOL);
                }
                std::uint64_t keep = block.data.size();
                // Cuts the padding off. For a 1500-byte file in 1K blocks, the first keeps 1024
                // and the second min(1024, 476) = 476; a further block would keep 0. Without an
                // announced size, padding stays in the file.
                if (header.size) {
                    keep = *header.size > received ? std::min(keep, *header.size - received) : 0;
                }
                // The block is whole, so it is acknowledged before it goes to disk: the sender's
                // next block is then on the line while the write runs. A write that fails still
                // ends the job, and the file never reaches its real name.
                sendByte(line_, ymodem::kAck);
                if (!file.write(std::span(block.data).first(keep))) {
                    return fail(item, HST_ERR_FILE_OPEN);
                }
                received += keep;
                if (options_.onBytes) {
                    options_.onBytes(keep);
                }
                ++expected;
                attempts_ = 0;
                due = blockDue();
                continue;
            }
            case Item::Eot:
                if (header.size && received < *header.size) {
                    return fail(item, HST_ERR_PROTOCOL);
                }
                // Acknowledged only once the file is safe under its name, by the caller.
                if (!file.commit()) {
                    return fail(item, HST_ERR_FILE_OPEN);
                }
                return true;
            case Item::BadBlock:
                if (tooManyAttempts()) {
                    return fail(item, HST_ERR_TRANSFER);
                }
                // The damaged block's tail must be gone before the NAK, or its bytes would be read
                // as the start of the repeat.
                line_.purge(kPurgeMs, options_.blockTimeoutMs);
                sendByte(line_, ymodem::kNak);
                due = blockDue();
                continue;
            case Item::Timeout:
                if (tooManyAttempts()) {
                    return fail(item, HST_ERR_TIMEOUT);
                }
                sendByte(line_, ymodem::kNak);
                due = blockDue();
                continue;
            case Item::Cancelled:
                return fail(item, HST_ERR_PROTOCOL);
            case Item::Stopped:
            case Item::Failed:
                return fail(item, 0);
        }
    }
}

TransferResult BatchReceiver::run() {
    bool fileEnded = false;
    while (auto header = awaitHeader(fileEnded)) {
        if (header->name.empty()) {
            sendByte(line_, ymodem::kAck);
            result_.files = files_;
            return result_;
        }
        if (!isSafeFileName(header->name)) {
            fail(Item::Block, HST_ERR_FILE_OPEN);
            break;
        }
        if (isProtectedFileName(header->name)) {
            fail(Item::Block, HST_ERR_FILE_OPEN | HST_ERR_PROTECTED_NAME);
            break;
        }
        // files_ holds only names completed in this batch, so a file already in the directory from
        // before does not count as a repeat.
        const bool repeated = std::find(files_.begin(), files_.end(), header->name) != files_.end();
        ReceivedFile file(directory_, header->name, options_.joinRepeatedNames && repeated);
        if (!file.isOpen()) {
            fail(Item::Block, HST_ERR_FILE_OPEN);
            break;
        }
        if (options_.onFile) {
            options_.onFile(header->name);
        }
        // Sent only after the name checks and the opening succeeded, because the 'C' makes the
        // sender start with the data.
        sendBytes(line_, {ymodem::kAck, ymodem::kCrcRequest});
        if (!receiveData(file, *header)) {
            break;
        }
        files_.push_back(header->name);
        // Leaves the EOT's ACK to the next awaitHeader, which sends it together with the request
        // for the next header.
        fileEnded = true;
    }
    return result_;
}

}  // namespace

TransferResult receiveBatch(LineReader& line, const std::filesystem::path& directory,
                            const TransferOptions& options) {
    return BatchReceiver(line, directory, options).run();
}

}  // namespace tlkdrv
