#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "receipt_desk.h"
#include "run_logs.h"
#include "sendrik/log_plan.h"
#include "sendrik/run_events.h"
#include "sendrik/run_journal.h"
#include "sendrik/run_state.h"
#include "sendrik/sms_gateway.h"
#include "sendrik/sms_table.h"

namespace sendrik {

// Hands entries to the gateway while up to its window wait for their
// answers, and logs each outcome in list order as a one-at-a-time run does:
// the same lines, counters and events whatever the window and whatever order
// the answers come in. An entry's hand-over line is written once every entry
// before it is logged, so that with a window of one it comes before the
// message leaves.
//
// When the gateway or a log fails, every entry whose answer had come is still
// logged (in list order, skipping those without one), the journal is written,
// and RunStoppedError says where the run stopped; entries without an answer
// stay marked handed over. A stop signal hands nothing more over, lets the
// entries in flight have their answers, logs them and stops the same way.
// With a receipt desk, each accepted message is expected there from the
// moment its answer comes, so that a receipt read right after it finds it.
//
// An entry the gateway answers as uncertain (its session was lost before it
// answered) gets the line "(전송 미확인)" in the total log in its place, stays
// marked handed over in the journal, and is listed by Uncertain(). A stop
// signal that ends the gateway's wait to reconnect stops the run as a signal
// does.
class SendPipeline {
  public:
    SendPipeline(const LogPlan& logs, RunCounters& counters, const SmsTable& table,
                 ISmsGateway& gateway, IRunEvents& events, RunJournal& journal,
                 ReceiptDesk* receipts = nullptr);

    // pending: entry indexes in list order, read in place until Run returns;
    // finishedBefore: entries an interrupted run already dealt with, so the
    // counters go on from there.
    void Run(std::span<const std::int32_t> pending, std::int32_t finishedBefore);

    // The sent text of the entry handed over under a ticket.
    std::string SentTextOf(std::uint64_t ticket) const;
    // The entries left uncertain, in list order.
    const std::vector<std::int32_t>& Uncertain() const { return uncertain_; }

  private:
    static constexpr std::int32_t kNoAnswer = -1 - 0x8000;
    static constexpr std::int32_t kUncertain = -2 - 0x8000;

    void ShowFinishedBefore();
    void HandOverBatch();
    void TakeAnswers();
    void TakeAnswer(const SubmitAnswer& answer);
    void LogReadyInOrder();
    void StopAfterError(const std::string& reason, int signal);
    void LogAnsweredAfterError(std::size_t stopAt);
    std::int32_t EntryNumber(std::size_t position) const;
    void WriteSentLine(std::size_t position);
    void LogOutcome(std::size_t position);
    void TellAnswered(std::int32_t handedOver);
    TSMSCounter EntryAt(std::size_t position) const;

    const LogPlan& plan_;
    RunCounters& counters_;
    const SmsTable& table_;
    ISmsGateway& gateway_;
    IRunEvents& events_;
    RunJournal& journal_;
    ReceiptDesk* receipts_;
    RunLogs logs_;

    std::span<const std::int32_t> pending_;
    std::vector<std::int32_t> results_;  // per position in pending_
    std::vector<std::int32_t> uncertain_;
    // The message ids of the entries answered and not yet logged, by position.
    std::unordered_map<std::size_t, std::string> messageIds_;
    std::int32_t finishedBefore_ = 0;
    std::size_t window_ = 1;
    std::size_t nextToLog_ = 0;
    std::size_t nextToSubmit_ = 0;
    std::size_t outstanding_ = 0;
};

}  // namespace sendrik
