/*
 * Plans the receipts and handset replies that accepted submits bring and keeps them until a
 * session can send them. accepted() puts them into a queue ordered by due time; releaseDue() moves
 * what is due into one queue per system_id, and takeReady() looks only there. giveBack() puts a
 * deliver_sm into the timed queue again. All delays come from one seeded generator, so the same
 * seed and the same order of calls draw the same delays.
 */
#include "receipt_desk.h"

#include "receipt_rule.h"

namespace smsc {

using sendrik::smpp::DeliverSm;
using sendrik::smpp::SubmitSm;

namespace {

// registered_delivery bits 1..0 (SMPP 3.4 section 5.2.17).
constexpr std::uint8_t kReceiptRequestMask = 0x03;
constexpr std::uint8_t kReceiptAlways = 0x01;
constexpr std::uint8_t kReceiptOnFailure = 0x02;

std::vector<std::uint8_t> octetsOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// From the handset back to the sender, in the default alphabet.
DeliverSm fromHandset(const SubmitSm& submit, std::uint8_t esmClass, const std::string& text) {
    DeliverSm deliver;
    // Type and numbering plan move together with their address, so each number keeps its own when
    // sender and recipient swap.
    deliver.sourceAddrTon = submit.destAddrTon;
    deliver.sourceAddrNpi = submit.destAddrNpi;
    deliver.sourceAddr = submit.destinationAddr;
    deliver.destAddrTon = submit.sourceAddrTon;
    deliver.destAddrNpi = submit.sourceAddrNpi;
    deliver.destinationAddr = submit.sourceAddr;
    deliver.esmClass = esmClass;
    deliver.shortMessage = octetsOf(text);
    return deliver;
}

std::uint64_t randomSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) | device();
}

}  // namespace

// The generator is built from seed_, which works because seed_ is declared before random_. The
// options are kept by reference and must outlive the desk.
ReceiptDesk::ReceiptDesk(const SimulatorOptions& options)
    : options_(options), seed_(options.seed.value_or(randomSeed())), random_(seed_) {}

void ReceiptDesk::accepted(const std::string& systemId, const SubmitSm& submit,
                           const std::string& text, std::uint64_t number,
                           Clock::time_point answerDue) {
    // The reply is planned first for the same moment, so it leaves just
    // before the receipt: a client that stops listening once every receipt
    // came has had every reply too.
    const Clock::time_point due = drawDue(answerDue);
    // Zero is ruled out first, as the modulo would divide by it. With 3, messages 3, 6 and 9 get a
    // reply.
    if (options_.replyEvery > 0 && number % static_cast<std::uint64_t>(options_.replyEvery) == 0) {
        planReply(systemId, submit, number, due);
    }
    if (options_.receipts) planReceipt(systemId, submit, text, number, due);
}

void ReceiptDesk::planReceipt(const std::string& systemId, const SubmitSm& submit,
                              const std::string& text, std::uint64_t number,
                              Clock::time_point due) {
    const FinalState state = finalStateFor(submit.destinationAddr);
    // The mask drops the other bits, so 0x11 counts as 1. With 2, a destination ending in 3
    // (REJECTD) brings a receipt and one ending in 0 brings none.
    const std::uint8_t request = submit.registeredDelivery & kReceiptRequestMask;
    const bool failed = state.messageState != sendrik::smpp::message_state::kDelivered;
    if (request != kReceiptAlways && !(request == kReceiptOnFailure && failed)) return;

    const auto wallNow = std::chrono::system_clock::now();
    // due is on the steady clock, which has no calendar date, so the time left until it is added
    // to the wall clock: 400 ms left gives a done date 400 ms after wallNow.
    const auto done = wallNow + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                    due - Clock::now());
    const std::string id = receiptId(number);
    DeliverSm receipt = fromHandset(submit, sendrik::smpp::esm_class::kDeliveryReceipt,
                                    receiptText({id, state, wallNow, done, text}));
    if (number % 2 != 0) {
        receipt.receiptedMessageId = id;
        receipt.messageState = state.messageState;
    }
    // This copy has to be made before the next line moves the receipt away. Its own delay starts
    // at due, so it adds to the first one. Message 3 goes out twice with TLVs, message 6 twice
    // without.
    if (number % 3 == 0) plan({systemId, receipt}, drawDue(due));
    plan({systemId, std::move(receipt)}, due);
}

// A reply whose text reads like a receipt, as handsets' replies sometimes do:
// only the esm_class tells them apart.
void ReceiptDesk::planReply(const std::string& systemId, const SubmitSm& submit,
                            std::uint64_t number, Clock::time_point due) {
    const std::string text = "Thanks! id:" + receiptId(number) + " stat:DELIVRD";
    plan({systemId, fromHandset(submit, 0, text)}, due);
}

std::string ReceiptDesk::receiptId(std::uint64_t number) const {
    return options_.receiptIdsDecimal ? decimalMessageId(number) : hexMessageId(number);
}

ReceiptDesk::Clock::time_point ReceiptDesk::drawDue(Clock::time_point after) {
    // Both ends can be drawn, and equal ends give a fixed delay.
    std::uniform_int_distribution<int> delay(options_.receiptDelayMinMs,
                                             options_.receiptDelayMaxMs);
    return after + std::chrono::milliseconds(delay(random_));
}

void ReceiptDesk::plan(Outgoing outgoing, Clock::time_point due) {
    schedule_.push({due, planned_++, std::move(outgoing)});
}

std::optional<ReceiptDesk::Clock::time_point> ReceiptDesk::releaseDue(Clock::time_point now) {
    while (!schedule_.empty() && schedule_.top().due <= now) {
        // top() is const; the element is popped at once, so moving from it is safe.
        Outgoing& outgoing = const_cast<Planned&>(schedule_.top()).outgoing;
        ready_[outgoing.systemId].push_back(std::move(outgoing));
        schedule_.pop();
    }
    // No value means only that nothing is scheduled; ready_ may still hold deliveries.
    if (schedule_.empty()) return std::nullopt;
    return schedule_.top().due;
}

std::optional<Outgoing> ReceiptDesk::takeReady(const std::string& systemId) {
    // find() adds no entry for an unknown system_id. A queue once emptied stays in the map, hence
    // the second test.
    auto queue = ready_.find(systemId);
    if (queue == ready_.end() || queue->second.empty()) return std::nullopt;
    Outgoing outgoing = std::move(queue->second.front());
    queue->second.pop_front();
    return outgoing;
}

void ReceiptDesk::giveBack(Outgoing outgoing, Clock::time_point due) {
    // It gets a new order number and so goes behind others already planned for the same time.
    plan(std::move(outgoing), due);
}

std::size_t ReceiptDesk::waiting() const {
    std::size_t count = schedule_.size();
    for (const auto& [systemId, queue] : ready_) count += queue.size();
    return count;
}

}  // namespace smsc
