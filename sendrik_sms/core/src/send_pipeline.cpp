#include "send_pipeline.h"

#include <algorithm>

#include "sendrik/run_stop.h"
#include "sendrik/send_run.h"
#include "sendrik/stop_signals.h"
#include "sendrik/text_conversion.h"
#include "sendrik/texts.h"

namespace sendrik {
namespace {

// Keeps the first stop signal that came.
bool StopRequested(int& signal) {
    if (signal == 0) signal = PendingStopSignal();
    return signal != 0;
}

}  // namespace

SendPipeline::SendPipeline(const LogPlan& logs, RunCounters& counters, const SmsTable& table,
                           ISmsGateway& gateway, IRunEvents& events, RunJournal& journal,
                           ReceiptDesk* receipts)
    : plan_(logs),
      counters_(counters),
      table_(table),
      gateway_(gateway),
      events_(events),
      journal_(journal),
      receipts_(receipts),
      logs_(logs) {}

void SendPipeline::Run(std::span<const std::int32_t> pending, std::int32_t finishedBefore) {
    pending_ = pending;
    results_.assign(pending_.size(), kNoAnswer);
    finishedBefore_ = finishedBefore;
    window_ = static_cast<std::size_t>(std::max(1, gateway_.Window()));
    if (finishedBefore_ > 0) ShowFinishedBefore();
    int signal = 0;
    try {
        while (nextToLog_ < pending_.size()) {
            // A stop hands nothing more over, but the entries in flight still
            // get their answers (or their timeout) and are logged.
            if (!StopRequested(signal)) {
                HandOverBatch();
            } else if (outstanding_ == 0) {
                break;
            }
            TakeAnswers();
            // With a window the places just freed are filled before the
            // answers are logged, so the server does not wait on the log
            // writes; one at a time, a hand-over line must come before its
            // message leaves, so the logging goes first.
            if (window_ > 1 && !StopRequested(signal)) {
                HandOverBatch();
                gateway_.SendHandedOver();
            }
            LogReadyInOrder();
        }
    } catch (const std::exception& error) {
        // A stop that ended a wait in the gateway is the reason, not the error.
        StopRequested(signal);
        StopAfterError(error.what(), signal);
    }
    journal_.Flush();
    // A signal after the last hand-over left nothing unsent: the run ends as usual.
    if (signal != 0 && nextToSubmit_ < pending_.size()) {
        StopRun(plan_, SignalStopText(signal, EntryNumber(nextToSubmit_), table_.EntryCount()),
                signal);
    }
}

std::int32_t SendPipeline::EntryNumber(std::size_t position) const {
    return position < pending_.size() ? pending_[position] + 1 : table_.EntryCount() + 1;
}

// The entry the run stopped at is the first one not logged; the entries
// handed over after it that had their answer are still logged, and those
// without one stay marked handed over in the journal.
void SendPipeline::StopAfterError(const std::string& reason, int signal) {
    const std::size_t at = nextToLog_;
    EntryStage stage = EntryStage::Answered;
    if (at >= nextToSubmit_) {
        stage = EntryStage::NotHandedOver;
    } else if (results_[at] == kNoAnswer || results_[at] == kUncertain) {
        stage = EntryStage::AwaitingAnswer;
    }
    std::int32_t unansweredAfter = 0;
    for (std::size_t p = at + 1; p < nextToSubmit_; ++p) {
        if (results_[p] == kNoAnswer) ++unansweredAfter;
    }
    LogAnsweredAfterError(at);
    try {
        journal_.Flush();
    } catch (const std::exception&) {
        // The journal keeps what it had; the first failure is the one reported.
    }
    if (signal != 0) {
        StopRun(plan_, SignalStopText(signal, EntryNumber(nextToSubmit_), table_.EntryCount()),
                signal);
    }
    StopRun(plan_,
            ErrorStopText(EntryNumber(at), EntryNumber(nextToSubmit_), table_.EntryCount(), stage,
                          unansweredAfter, reason),
            0);
}

std::string SendPipeline::SentTextOf(std::uint64_t ticket) const {
    return ticket < pending_.size() ? SentText(EntryAt(ticket)) : std::string();
}

// A resumed run shows from the start where the interrupted one stood.
void SendPipeline::ShowFinishedBefore() {
    events_.EntryAnswered({finishedBefore_, counters_.SuccessCount, 0});
}

TSMSCounter SendPipeline::EntryAt(std::size_t position) const {
    return table_.Entry(pending_[position]);
}

// The whole batch is journaled with one write before any of it leaves.
void SendPipeline::HandOverBatch() {
    const std::size_t first = nextToSubmit_;
    const std::size_t last = std::min(pending_.size(), first + (window_ - outstanding_));
    if (first == last) return;
    for (std::size_t p = first; p < last; ++p) journal_.HandedOver(pending_[p]);
    journal_.Flush();
    for (std::size_t p = first; p < last; ++p) {
        if (p == nextToLog_) WriteSentLine(p);
        const TSMSCounter entry = EntryAt(p);
        nextToSubmit_ = p + 1;
        ++outstanding_;
        gateway_.Submit(p, std::string(entry.Digits2), std::string(entry.Message),
                        std::string(entry.Digits3));
    }
}

// Every answer already at hand is taken, so that the entries handed over in
// their place leave as one batch: one journal write, one write to the server.
void SendPipeline::TakeAnswers() {
    do {
        TakeAnswer(gateway_.NextAnswer());
    } while (outstanding_ > 0 && gateway_.AnswerWaiting());
}

void SendPipeline::TakeAnswer(const SubmitAnswer& answer) {
    if (answer.Ticket >= nextToSubmit_ || results_[answer.Ticket] != kNoAnswer) {
        throw GatewayError("the SMS server answered a message twice or one never handed over");
    }
    results_[answer.Ticket] = answer.Uncertain ? kUncertain : answer.Result;
    if (!answer.Uncertain && !answer.MessageId.empty()) {
        messageIds_[answer.Ticket] = answer.MessageId;
        if (receipts_ != nullptr) receipts_->Expect(answer.MessageId, pending_[answer.Ticket]);
    }
    --outstanding_;
}

void SendPipeline::LogReadyInOrder() {
    while (nextToLog_ < nextToSubmit_ && results_[nextToLog_] != kNoAnswer) {
        LogOutcome(nextToLog_);
        ++nextToLog_;
        if (nextToLog_ < nextToSubmit_) WriteSentLine(nextToLog_);
    }
}

// The entry at stopAt has its hand-over line and no answer, or a failed
// outcome line that must not be written twice.
void SendPipeline::LogAnsweredAfterError(std::size_t stopAt) {
    try {
        for (std::size_t p = stopAt + 1; p < nextToSubmit_; ++p) {
            if (results_[p] == kNoAnswer) continue;
            WriteSentLine(p);
            LogOutcome(p);
        }
    } catch (const std::exception&) {
        // The logs failed again: the first failure is the one reported.
    }
}

void SendPipeline::WriteSentLine(std::size_t position) {
    static const std::string kSentLinePrefix = SystemText(texts::kSentPrefix);
    logs_.Total(kSentLinePrefix + SentText(EntryAt(position)));
}

void SendPipeline::LogOutcome(std::size_t position) {
    const std::string sent = SentText(EntryAt(position));
    const std::int32_t handedOver = finishedBefore_ + static_cast<std::int32_t>(position) + 1;
    if (results_[position] == kUncertain) {
        // Not answered: the journal keeps it handed over, for the operator to check.
        static const std::string kUncertainLinePrefix = SystemText(texts::kUncertainPrefix);
        logs_.Total(kUncertainLinePrefix + sent);
        uncertain_.push_back(pending_[position]);
        TellAnswered(handedOver);
        return;
    }
    const auto result = static_cast<std::int16_t>(results_[position]);
    if (result == 0) {
        static const std::string kAcceptedLinePrefix = SystemText(texts::kAcceptedPrefix);
        const std::string text = kAcceptedLinePrefix + sent;
        logs_.Success(text);
        logs_.Total(text);
        ++counters_.SuccessCount;
    } else {
        static const std::string kRefusedLinePrefix = SystemText(texts::kRefusedPrefix);
        const std::string text =
            kRefusedLinePrefix + std::to_string(result) + texts::kRefusedResultEnd + sent;
        logs_.Failure(text);
        logs_.Total(text);
    }
    TellAnswered(handedOver);
    const auto id = messageIds_.find(position);
    if (id == messageIds_.end()) {
        journal_.Answered(pending_[position], result);
    } else {
        journal_.Answered(pending_[position], result, id->second);
        messageIds_.erase(id);
    }
}

// Told once the entry's lines are written, so that whoever counts never has
// an accepted message whose line is missing, nor counts it as failed.
void SendPipeline::TellAnswered(std::int32_t handedOver) {
    events_.EntryAnswered(
        {handedOver, counters_.SuccessCount, static_cast<std::int32_t>(uncertain_.size())});
}

}  // namespace sendrik
