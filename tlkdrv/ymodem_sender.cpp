#include <fstream>

#include "tlkdrv.h"
#include "ymodem_block.h"
#include "ymodem_link.h"
#include "ymodem_transfer.h"

namespace tlkdrv {
namespace {

constexpr int kPurgeMs = 100;

enum class Answer { Ack, Retry, Start, Cancelled, Timeout, Stopped, Failed };

class BatchSender {
  public:
    BatchSender(LineReader& line, const TransferOptions& options)
        : line_(line), options_(options) {}

    TransferResult run(const std::vector<OutgoingFile>& files);

  private:
    // The receiver's next answer, by the deadline of what we sent it. The receiver repeats its
    // request (NAK, 'C') after blockTimeoutMs; waiting twice as long lets its request drive the
    // repeat, so the two ends do not repeat one block each.
    Answer next(const Deadline& due);
    Deadline answerDue() const { return Deadline(options_.blockTimeoutMs * 2); }
    bool awaitStart();
    bool sendBlock(const std::vector<std::uint8_t>& block, bool silenceAcknowledges = false);
    bool sendFile(const OutgoingFile& file);
    bool sendEndOfBatch();
    bool fail(Answer why, std::uint16_t cause);

    LineReader& line_;
    const TransferOptions& options_;
    std::vector<std::string> files_;
    TransferResult result_;
};

Answer BatchSender::next(const Deadline& due) {
    while (true) {
        auto& bytes = line_.buffer();
        if (!bytes.empty()) {
            std::uint8_t first = bytes[0];
            if (first == ymodem::kCan) {
                if (peerCancelled(line_)) {
                    return Answer::Cancelled;
                }
                if (bytes.size() > 1) {
                    line_.drop(1);
                    continue;
                }
            } else {
                line_.drop(1);
                switch (first) {
                    case ymodem::kAck:
                        return Answer::Ack;
                    case ymodem::kNak:
                        return Answer::Retry;
                    case ymodem::kCrcRequest:
                        return Answer::Start;
                    default:
                        continue;  // line noise
                }
            }
        }
        switch (line_.more(due)) {
            case WaitResult::Ok:
                continue;
            case WaitResult::Timeout:
                return Answer::Timeout;
            case WaitResult::Stopped:
                return Answer::Stopped;
            case WaitResult::Failed:
                return Answer::Failed;
        }
    }
}

bool BatchSender::fail(Answer why, std::uint16_t cause) {
    WaitResult wait = why == Answer::Stopped  ? WaitResult::Stopped
                      : why == Answer::Failed ? WaitResult::Failed
                                              : WaitResult::Ok;
    result_ = endTransfer(line_, wait, cause, files_);
    return false;
}

// The receiver asks for each file (and the data after block 0) with 'C'; it repeats the request
// on its own timer, so spare requests are dropped once one is seen.
bool BatchSender::awaitStart() {
    Deadline due = answerDue();
    for (int attempts = 0;;) {
        Answer answer = next(due);
        switch (answer) {
            case Answer::Start:
                line_.clear();
                return true;
            case Answer::Ack:
            case Answer::Retry:
                continue;
            case Answer::Timeout:
                if (++attempts > options_.retries) {
                    return fail(answer, HST_ERR_TIMEOUT);
                }
                due = answerDue();
                continue;
            case Answer::Cancelled:
                return fail(answer, HST_ERR_PROTOCOL);
            case Answer::Stopped:
            case Answer::Failed:
                return fail(answer, 0);
        }
    }
}

bool BatchSender::sendBlock(const std::vector<std::uint8_t>& block, bool silenceAcknowledges) {
    for (int attempts = 0;;) {
        if (!line_.transport().write(block)) {
            return fail(Answer::Failed, 0);
        }
        Answer answer = next(answerDue());
        switch (answer) {
            case Answer::Ack:
                return true;
            case Answer::Retry:
            case Answer::Start:
                if (++attempts > options_.retries) {
                    return fail(answer, HST_ERR_TRANSFER);
                }
                line_.purge(kPurgeMs, options_.blockTimeoutMs);
                continue;
            case Answer::Timeout:
                if (silenceAcknowledges) {
                    return true;
                }
                if (++attempts > options_.retries) {
                    return fail(answer, HST_ERR_TIMEOUT);
                }
                continue;
            case Answer::Cancelled:
                return fail(answer, HST_ERR_PROTOCOL);
            case Answer::Stopped:
            case Answer::Failed:
                return fail(answer, 0);
        }
    }
}

bool BatchSender::sendFile(const OutgoingFile& file) {
    std::ifstream in(file.path, std::ios::binary);
    std::error_code error;
    auto size = std::filesystem::file_size(file.path, error);
    if (!in || error) {
        return fail(Answer::Ack, HST_ERR_FILE_OPEN);
    }
    if (options_.onFile) {
        options_.onFile(file.name);
    }
    if (!sendBlock(encodeBlock(0, encodeHeaderData({file.name, size}))) || !awaitStart()) {
        return false;
    }
    std::vector<std::uint8_t> data(ymodem::kLarge);
    std::uint8_t number = 1;
    while (true) {
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
        auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) {
            break;
        }
        if (!sendBlock(encodeBlock(number++, std::span(data).first(got)))) {
            return false;
        }
        if (options_.onBytes) {
            options_.onBytes(got);
        }
    }
    if (in.bad()) {
        return fail(Answer::Ack, HST_ERR_FILE_OPEN);
    }
    // A receiver may NAK the first EOT (to be sure it was no noise); the answer loop repeats it.
    if (!sendBlock({ymodem::kEot})) {
        return false;
    }
    files_.push_back(file.name);
    return true;
}

// Every file is already safe (its EOT was acknowledged); lrzsz's rb ends without acknowledging
// the empty block 0, so silence here ends the batch as well as an ACK does.
bool BatchSender::sendEndOfBatch() {
    return sendBlock(encodeBlock(0, encodeHeaderData({})), true);
}

TransferResult BatchSender::run(const std::vector<OutgoingFile>& files) {
    if (!awaitStart()) {
        return result_;
    }
    for (const auto& file : files) {
        if (!sendFile(file) || !awaitStart()) {
            return result_;
        }
    }
    if (sendEndOfBatch()) {
        result_.files = files_;
    }
    return result_;
}

}  // namespace

TransferResult sendBatch(LineReader& line, const std::vector<OutgoingFile>& files,
                         const TransferOptions& options) {
    return BatchSender(line, options).run(files);
}

}  // namespace tlkdrv
