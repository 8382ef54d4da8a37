#include "send_pipeline.h"

#include <algorithm>

#include "sendrik/send_run.h"

namespace sendrik {

SendPipeline::SendPipeline(RunState& state, const SmsTable& table, SmsGateway& gateway,
                           ProgressDisplay& display, RunJournal& journal)
    : state_(state),
      table_(table),
      gateway_(gateway),
      display_(display),
      journal_(journal),
      logs_(state) {}

void SendPipeline::Run(const std::vector<std::int32_t>& pending, std::int32_t finishedBefore) {
    pending_ = pending;
    results_.assign(pending_.size(), kNoAnswer);
    finishedBefore_ = finishedBefore;
    window_ = static_cast<std::size_t>(std::max(1, gateway_.Window()));
    if (finishedBefore_ > 0) ShowFinishedBefore();
    try {
        while (nextToLog_ < pending_.size()) {
            HandOverBatch();
            TakeAnswer();
            LogReadyInOrder();
        }
    } catch (...) {
        LogAnsweredAfterError();
        journal_.Flush();
        throw;
    }
    journal_.Flush();
}

// A resumed run shows from the start where the interrupted one stood.
void SendPipeline::ShowFinishedBefore() {
    display_.SetTotalPosition(finishedBefore_);
    display_.SetTotalSendCaption(TotalSendCaption(finishedBefore_));
    display_.SetSuccSendCaption(SuccSendCaption(state_.SuccessCount));
    display_.SetSuccessPosition(state_.SuccessCount);
}

const TSMSCounter& SendPipeline::EntryAt(std::size_t position) const {
    return table_.Entries[static_cast<std::size_t>(pending_[position])];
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
        const TSMSCounter& entry = EntryAt(p);
        nextToSubmit_ = p + 1;
        ++outstanding_;
        gateway_.Submit(p, entry.Digits2, std::string(entry.Message.View()), entry.Digits3);
    }
}

void SendPipeline::TakeAnswer() {
    const SubmitAnswer answer = gateway_.NextAnswer();
    if (answer.Ticket >= nextToSubmit_ || results_[answer.Ticket] != kNoAnswer) {
        throw GatewayError("the SMS server answered a message twice or one never handed over");
    }
    results_[answer.Ticket] = answer.Result;
    --outstanding_;
}

void SendPipeline::LogReadyInOrder() {
    while (nextToLog_ < nextToSubmit_ && results_[nextToLog_] != kNoAnswer) {
        LogOutcome(nextToLog_);
        ++nextToLog_;
        if (nextToLog_ < nextToSubmit_) WriteSentLine(nextToLog_);
    }
}

// The first entry without an answer already has its hand-over line.
void SendPipeline::LogAnsweredAfterError() {
    for (std::size_t p = nextToLog_; p < nextToSubmit_; ++p) {
        if (results_[p] == kNoAnswer) continue;
        if (p != nextToLog_) WriteSentLine(p);
        LogOutcome(p);
    }
}

void SendPipeline::WriteSentLine(std::size_t position) {
    logs_.Total("전송된 문자열 : " + SentText(EntryAt(position)));
}

void SendPipeline::LogOutcome(std::size_t position) {
    const std::string sent = SentText(EntryAt(position));
    const auto result = static_cast<std::int16_t>(results_[position]);
    const std::int32_t handedOver = finishedBefore_ + static_cast<std::int32_t>(position) + 1;
    display_.SetTotalPosition(handedOver);
    display_.SetTotalSendCaption(TotalSendCaption(handedOver));
    if (result == 0) {
        const std::string text = "(전송 성공)  " + sent;
        logs_.Success(text);
        logs_.Total(text);
        ++state_.SuccessCount;
        display_.SetSuccSendCaption(SuccSendCaption(state_.SuccessCount));
    } else {
        const std::string text = "(전송 실패 : " + std::to_string(result) + " ) " + sent;
        logs_.Failure(text);
        logs_.Total(text);
    }
    display_.SetSuccessPosition(state_.SuccessCount);
    journal_.Answered(pending_[position], result);
}

}  // namespace sendrik
