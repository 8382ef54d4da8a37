#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace sendrik::smpp {
struct Pdu;
}

namespace sendrik::testing_support {

// How the receipt peer behaves: any of these, or'ed together.
enum ReceiptPeerFlag : unsigned {
    // Answers bind_transceiver with "bind failed" (0x0D), as SMSCs without
    // transceiver support do.
    RefuseTransceiver = 1U << 0,
    // Its submit answers give hexadecimal ids ("A0001"); the receipts name
    // the same number in decimal.
    DecimalReceiptIds = 1U << 1,
    // Receipts carry only the text, without receipted_message_id and
    // message_state.
    TextOnly = 1U << 2,
    // Every receipt but the last comes twice.
    Duplicates = 1U << 3,
    // Before the last receipt: one receipt for an id it never gave, and one
    // deliver_sm that is no receipt (a reply from a handset).
    Extras = 1U << 4,
    // Receipts go only to a session bound as a receiver later, as when they
    // arrive after the sending run has gone.
    OnlyToLaterReceiver = 1U << 5,
};

// What the peer saw, once stopped.
struct ReceiptPeerLog {
    std::vector<std::uint32_t> binds;              // command ids, in order
    std::vector<std::uint8_t> registeredDelivery;  // of each submit_sm
    int deliverAcks = 0;                           // deliver_sm_resp with status 0
    int deliverRefusals = 0;                       // with another status
};

// A small SMSC on a free loopback port for the delivery receipt path: it
// takes any bind (but a refused transceiver), answers every submit with an
// id of its own, and sends the receipts as its flags say, in reverse order
// once `receiptsAfter` submits came: final state UNDELIV for a destination
// ending in 9, DELIVRD for any other.
class ReceiptPeer {
  public:
    explicit ReceiptPeer(unsigned flags, int receiptsAfter = 0);
    ~ReceiptPeer();
    ReceiptPeer(const ReceiptPeer&) = delete;
    ReceiptPeer& operator=(const ReceiptPeer&) = delete;

    int Port() const { return port_; }
    ReceiptPeerLog Stop();

  private:
    struct Connection;
    struct Receipt {
        std::string id;
        std::string destination;
    };

    void Serve();
    void Handle(Connection& connection, const smpp::Pdu& pdu);
    void Bind(Connection& connection, std::uint32_t commandId, std::uint32_t sequence);
    void Submit(Connection& connection, std::uint32_t sequence,
                const std::vector<std::uint8_t>& body);
    // To the session bound to receive: the receipts in reverse order, with
    // what the options add.
    void SendReceipts();
    void SendDeliver(int socket, const Receipt& receipt, std::uint8_t esmClass);

    bool Has(ReceiptPeerFlag flag) const { return (flags_ & flag) != 0; }

    unsigned flags_;
    int receiptsAfter_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<Receipt> receipts_;
    std::vector<Connection*> receivers_;
    std::uint32_t nextSequence_ = 1;
    ReceiptPeerLog log_;
    std::thread thread_;
};

}  // namespace sendrik::testing_support
