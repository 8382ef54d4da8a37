/*
 * One thread plays the server side of SMPP on loopback: it polls the listener and the open
 * connections, cuts received bytes into PDUs and handles them in order. Binds that can receive add
 * to receivers_, submits add to receipts_, and the bind or submit that meets the condition set by
 * the flags sends the whole burst of receipts from within its own call. Connections, receipts and
 * log are used by this thread without a lock, so the log is handed out only after Stop has joined
 * it.
 */
#include "receipt_peer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <list>

#include "loopback_listener.h"
#include "sendrik/gateway/pdu_framer.h"
#include "sendrik/gateway/smpp_deliver_sm.h"

namespace sendrik::testing_support {

namespace {

using namespace smpp;

// Bounds the sleep of an idle loop, and so how long Stop waits for it to see stopping_.
constexpr int PollMs = 20;
constexpr std::uint32_t BindFailed = 0x0D;
// The first submit gets "A0000", which is 655360 in decimal, so the two spellings of an id never
// look alike.
constexpr std::uint32_t FirstId = 0xA0000;
constexpr std::uint8_t StateDelivered = 2;
constexpr std::uint8_t StateUndeliverable = 5;

// MSG_NOSIGNAL keeps a write to a client that has gone from raising SIGPIPE, which would end the
// whole test process.
void Send(int socket, const Pdu& pdu) {
    const std::vector<std::uint8_t> bytes = encodePdu(pdu);
    ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::string HexId(std::uint32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", number);
    return text;
}

}  // namespace

struct ReceiptPeer::Connection {
    int socket = -1;
    PduFramer framer;
    std::uint32_t boundAs = 0;  // the bind command it took, 0 before
    // Cleared instead of erasing at once, because Serve is walking the list when an end is
    // noticed; its sweep then closes the socket.
    bool open = true;
};

// The thread starts last: Serve reads listener_ at once, and Port must be valid when the
// constructor returns.
ReceiptPeer::ReceiptPeer(unsigned flags, int receiptsAfter)
    : flags_(flags), receiptsAfter_(receiptsAfter) {
    const LoopbackListener listener = ListenOnLoopback(4, "receipt peer");
    listener_ = listener.socket;
    port_ = listener.port;
    thread_ = std::thread([this] { Serve(); });
}

ReceiptPeer::~ReceiptPeer() {
    Stop();
    ::close(listener_);
}

// May be called again, as the destructor does after a test's own call: the thread is then no
// longer joinable and the log is just returned.
ReceiptPeerLog ReceiptPeer::Stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    return log_;
}

void ReceiptPeer::Serve() {
    // A list, because receivers_ points at its elements, and these must not move when others come
    // or go.
    std::list<Connection> connections;
    std::array<std::uint8_t, 4096> buffer{};
    while (!stopping_) {
        // Entry 0 is the listener and the rest follow the list's order, which the reading loop
        // below relies on.
        std::vector<pollfd> waiters{{listener_, POLLIN, 0}};
        for (const Connection& connection : connections) {
            waiters.push_back({connection.socket, POLLIN, 0});
        }
        if (::poll(waiters.data(), waiters.size(), PollMs) <= 0) continue;
        if (waiters[0].revents & POLLIN) {
            const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket >= 0) connections.emplace_back().socket = socket;
        }
        std::size_t at = 1;
        for (Connection& connection : connections) {
            // A connection accepted in this round is last in the list and has no entry yet. With
            // one older connection, waiters holds 2, so the new one meets at == 2 and waits for
            // the next round.
            if (at >= waiters.size()) break;
            if (waiters[at++].revents == 0) continue;
            const ssize_t got = ::recv(connection.socket, buffer.data(), buffer.size(), 0);
            if (got <= 0) {
                connection.open = false;
                continue;
            }
            connection.framer.append(std::span(buffer).first(static_cast<std::size_t>(got)));
            while (auto pdu = connection.framer.next()) Handle(connection, *pdu);
        }
        // The pointer leaves receivers_ before its element is destroyed, or SendReceipts could
        // follow it into freed memory.
        std::erase_if(connections, [this](const Connection& connection) {
            if (connection.open) return false;
            std::erase(receivers_, &connection);
            ::close(connection.socket);
            return true;
        });
    }
    for (const Connection& connection : connections) ::close(connection.socket);
}

void ReceiptPeer::Handle(Connection& connection, const Pdu& pdu) {
    switch (pdu.commandId) {
        case command::kBindTransmitter:
        case command::kBindReceiver:
        case command::kBindTransceiver:
            Bind(connection, pdu.commandId, pdu.sequenceNumber);
            return;
        case command::kSubmitSm:
            Submit(connection, pdu.sequenceNumber, pdu.body);
            return;
        case command::kDeliverSmResp:
            ++(pdu.commandStatus == status::kOk ? log_.deliverAcks : log_.deliverRefusals);
            return;
        case command::kEnquireLink:
            Send(connection.socket,
                 {command::kEnquireLinkResp, status::kOk, pdu.sequenceNumber, {}});
            return;
        case command::kUnbind:
            Send(connection.socket, {command::kUnbindResp, status::kOk, pdu.sequenceNumber, {}});
            connection.open = false;
            return;
        default:
            return;
    }
}

void ReceiptPeer::Bind(Connection& connection, std::uint32_t commandId, std::uint32_t sequence) {
    log_.binds.push_back(commandId);
    // A refused bind is logged and answered too, and its connection stays open, so the client can
    // bind another way.
    const bool refused = commandId == command::kBindTransceiver && Has(RefuseTransceiver);
    Send(connection.socket, {commandId | command::kResponseBit,
                             refused ? BindFailed : status::kOk,
                             sequence,
                             {'p', 0}});
    if (refused || commandId == command::kBindTransmitter) return;
    receivers_.push_back(&connection);
    if (commandId == command::kBindReceiver && Has(OnlyToLaterReceiver)) SendReceipts();
}

void ReceiptPeer::Submit(Connection& connection, std::uint32_t sequence,
                         const std::vector<std::uint8_t>& body) {
    const SubmitSm submit = decodeSubmitSm(body);
    log_.registeredDelivery.push_back(submit.registeredDelivery);
    // Taken before the push, so ids count up from FirstId without a gap.
    const std::uint32_t number = FirstId + static_cast<std::uint32_t>(receipts_.size());
    const std::string id = HexId(number);
    receipts_.push_back(
        {Has(DecimalReceiptIds) ? std::to_string(number) : id, submit.destinationAddr});
    // The answer goes out before any receipts, so the client has read this id before a receipt
    // names it.
    Send(connection.socket,
         {command::kSubmitSmResp, status::kOk, sequence, encodeBody(SubmitSmResp{id})});
    // Equality makes this fire once; with receiptsAfter 0 it never does, as the count is at least
    // 1 here.
    if (!Has(OnlyToLaterReceiver) && static_cast<int>(receipts_.size()) == receiptsAfter_) {
        SendReceipts();
    }
}

// The last receipt comes alone and last, so that a client that stops
// listening once nothing is outstanding has read everything before it.
void ReceiptPeer::SendReceipts() {
    if (receivers_.empty() || receipts_.empty()) return;
    const int socket = receivers_.back()->socket;
    // Stops one short of the front: after three submits this sends the third and the second, and
    // the first follows at the end.
    for (auto receipt = receipts_.rbegin(); receipt + 1 != receipts_.rend(); ++receipt) {
        SendDeliver(socket, *receipt, esm_class::kDeliveryReceipt);
        if (Has(Duplicates)) SendDeliver(socket, *receipt, esm_class::kDeliveryReceipt);
    }
    if (Has(Extras)) {
        SendDeliver(socket, {"999999999", "01099999990"}, esm_class::kDeliveryReceipt);
        SendDeliver(socket, {"", "01012345678"}, 0);
    }
    SendDeliver(socket, receipts_.front(), esm_class::kDeliveryReceipt);
}

// A destination ending in 9 gives UNDELIV, dlvrd:000, err:001 and state 5; any other gives
// DELIVRD, 001, 000 and 2. Class 0 makes an ordinary message without receipt fields.
void ReceiptPeer::SendDeliver(int socket, const Receipt& receipt, std::uint8_t esmClass) {
    const bool undelivered = !receipt.destination.empty() && receipt.destination.back() == '9';
    const std::string state = undelivered ? "UNDELIV" : "DELIVRD";
    DeliverSm deliver;
    deliver.sourceAddr = receipt.destination;
    deliver.destinationAddr = "02";
    deliver.esmClass = esmClass;
    const std::string text =
        esmClass == 0 ? std::string("네, 받았습니다")
                      : "id:" + receipt.id + " sub:001 dlvrd:" + (undelivered ? "000" : "001") +
                            " submit date:2612161840 done date:2612161841 stat:" + state +
                            " err:" + (undelivered ? "001" : "000") + " text:x";
    deliver.shortMessage.assign(text.begin(), text.end());
    if (esmClass != 0 && !Has(TextOnly)) {
        deliver.receiptedMessageId = receipt.id;
        deliver.messageState = undelivered ? StateUndeliverable : StateDelivered;
    }
    Send(socket, {command::kDeliverSm, status::kOk, nextSequence_++, encodeBody(deliver)});
}

}  // namespace sendrik::testing_support
