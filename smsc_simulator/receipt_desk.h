#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "sendrik/gateway/smpp_deliver_sm.h"
#include "simulator_options.h"

namespace smsc {

// A deliver_sm for whichever receiving session of its system_id takes it.
struct Outgoing {
    std::string systemId;
    sendrik::smpp::DeliverSm deliver;
};

// What the simulator owes its clients across connections: the message ids
// (unique for the simulator's life, so a receiver bound on another
// connection can tell the messages apart) and the deliver_sm still to send,
// each held until its time and then until a receiving session of its
// system_id takes it. Every second receipt carries only the text (no TLVs),
// every third is sent twice.
class ReceiptDesk {
  public:
    using Clock = std::chrono::steady_clock;

    explicit ReceiptDesk(const SimulatorOptions& options);

    // The number behind the next accepted message's id (1, 2, 3 …).
    std::uint64_t nextMessageNumber() { return ++lastMessageNumber_; }
    std::uint64_t seed() const { return seed_; }

    // Plans what an accepted message brings: its receipt when receipts are
    // on and the submit asked for one (registered_delivery 1 always, 2 only
    // for a failure), and its handset's reply every --reply-every messages;
    // none leaves before `answerDue`, when the submit's answer goes out.
    void accepted(const std::string& systemId, const sendrik::smpp::SubmitSm& submit,
                  const std::string& text, std::uint64_t number, Clock::time_point answerDue);

    // Makes what is due by `now` ready; returns when the next one is due.
    std::optional<Clock::time_point> releaseDue(Clock::time_point now);
    // The oldest ready deliver_sm for this system_id.
    std::optional<Outgoing> takeReady(const std::string& systemId);
    // One not answered with status 0, to be sent again from `due` on.
    void giveBack(Outgoing outgoing, Clock::time_point due);

    // Those planned or ready, not those on their way.
    std::size_t waiting() const;

  private:
    struct Planned {
        Clock::time_point due;
        std::uint64_t order;  // keeps equal times in planning order
        Outgoing outgoing;
        bool operator>(const Planned& other) const {
            return due != other.due ? due > other.due : order > other.order;
        }
    };

    void plan(Outgoing outgoing, Clock::time_point due);
    Clock::time_point drawDue(Clock::time_point after);
    void planReceipt(const std::string& systemId, const sendrik::smpp::SubmitSm& submit,
                     const std::string& text, std::uint64_t number, Clock::time_point due);
    void planReply(const std::string& systemId, const sendrik::smpp::SubmitSm& submit,
                   std::uint64_t number, Clock::time_point due);
    std::string receiptId(std::uint64_t number) const;

    const SimulatorOptions& options_;
    std::uint64_t seed_;
    std::mt19937_64 random_;
    std::uint64_t lastMessageNumber_ = 0;
    std::uint64_t planned_ = 0;
    std::priority_queue<Planned, std::vector<Planned>, std::greater<>> schedule_;
    std::map<std::string, std::deque<Outgoing>> ready_;
};

}  // namespace smsc
