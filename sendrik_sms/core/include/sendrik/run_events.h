#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "sendrik/gateway_notice.h"

namespace sendrik {

// Where the answers of a send run stand.
struct AnswerCounts {
    std::int32_t Answered = 0;   // entries handed over and answered, from the list's start
    std::int32_t Accepted = 0;   // of those, accepted by the server
    std::int32_t Uncertain = 0;  // handed in this run to a session lost before it answered
};

// Where the delivery receipts stand.
struct ReceiptFigures {
    std::int64_t Delivered = 0;
    std::int64_t NotDelivered = 0;
    std::int64_t Outstanding = 0;
};

// What happens in one run of the sender, told as it happens to those who show
// or record it (the window, the progress line, the total log's gateway lines).
// Each observer takes the events it needs; the rest do nothing. Events come on
// the run's thread, up to a million in a run: an observer keeps each cheap.
class IRunEvents {
  public:
    virtual ~IRunEvents() = default;

    // The list is read afresh: nothing loaded, handed over or accepted yet.
    virtual void ListLoading() {}
    // One more entry is in the table: `loaded` in all.
    virtual void EntryLoaded(std::int32_t /*loaded*/) {}
    virtual void ListLoaded(std::int32_t /*entryCount*/) {}
    // One more entry's answer is logged; a resumed run also tells at its start
    // where the interrupted one stood.
    virtual void EntryAnswered(const AnswerCounts& /*counts*/) {}
    // The receipts counted so far, while the run listens for them after its
    // last answer, and once more when it stops listening.
    virtual void ReceiptsCounted(const ReceiptFigures& /*figures*/) {}
    virtual void SessionLost(const GatewayNotice& /*notice*/) {}
    // A lost session waits to bind again: the attempt coming and in how long.
    virtual void Reconnecting(std::int32_t /*attempt*/, std::chrono::seconds /*nextIn*/) {}
    virtual void SessionRegained(const GatewayNotice& /*notice*/) {}
    // Any other notice of the gateway; entryText is the sent text of the entry
    // a resend names.
    virtual void GatewayNoticed(const GatewayNotice& /*notice*/, const std::string& /*entryText*/) {
    }
    // The send step is over, whatever ended it, also when it never began.
    virtual void SendingEnded() {}
};

// Passes every event to each observer in turn, in the order given.
class RunEventsFanout : public IRunEvents {
  public:
    RunEventsFanout(std::initializer_list<IRunEvents*> observers) : observers_(observers) {}

    void ListLoading() override;
    void EntryLoaded(std::int32_t loaded) override;
    void ListLoaded(std::int32_t entryCount) override;
    void EntryAnswered(const AnswerCounts& counts) override;
    void ReceiptsCounted(const ReceiptFigures& figures) override;
    void SessionLost(const GatewayNotice& notice) override;
    void Reconnecting(std::int32_t attempt, std::chrono::seconds nextIn) override;
    void SessionRegained(const GatewayNotice& notice) override;
    void GatewayNoticed(const GatewayNotice& notice, const std::string& entryText) override;
    void SendingEnded() override;

  private:
    template <typename Call>
    void Each(Call call);

    std::vector<IRunEvents*> observers_;
};

}  // namespace sendrik
