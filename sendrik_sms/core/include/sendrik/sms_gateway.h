#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

#include "sendrik/delivery_receipt.h"
#include "sendrik/gateway_notice.h"
#include "sendrik/receipt_id_form.h"

namespace sendrik {

// A failed server call: no server, lost connection, a response timeout, a
// protocol error. It stops the send run at the entry where it happens. A
// refusal of one message is not an error but a non-zero SendSMS result.
class GatewayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The final answer to one message handed over with Submit.
struct SubmitAnswer {
    std::uint64_t Ticket = 0;
    std::int16_t Result = 0;  // as SendSMS returns it
    // The SMSC's id of an accepted message, by which its receipt names it;
    // empty when the server gave none.
    std::string MessageId;
    // Handed to a session that was lost before it answered: the SMSC may or
    // may not have taken it. Result means nothing then.
    bool Uncertain = false;
};

// How often the server asked the sender to slow down ("throttled", "message
// queue full"), and how many submits that made the gateway repeat.
struct ThrottleCounts {
    std::int64_t Pauses = 0;
    std::int64_t Retries = 0;
};

// Delivery receipts as the gateway's settings ask for them.
struct ReceiptSettings {
    bool On = false;
    // How long a run keeps listening after its last answer.
    std::chrono::seconds Wait{60};
    ReceiptIdForm IdForm = ReceiptIdForm::Auto;
};

// Where a gateway hands what the SMSC delivers to the sender.
class IReceiptSink {
  public:
    virtual ~IReceiptSink() = default;
    // Returns once what the receipt tells is on disk, or once it is clear
    // that it tells nothing new; the gateway acknowledges it to the SMSC only
    // then, so that the SMSC delivers again what was not kept. False for a
    // receipt of no message of this list: the gateway answers it with a
    // temporary error, so that the SMSC delivers it again, to the run (of
    // another list on the same account) that sent it. Throws when it cannot
    // be written.
    virtual bool TakeReceipt(const DeliveryReceipt& receipt) = 0;
    // A message that is no receipt (a reply from a handset): acknowledged,
    // counted, never taken for a receipt.
    virtual void TakeOtherMessage() = 0;
};

// The answers of a gateway without a window: each Submit is answered at once,
// and NextAnswer hands the answers back in the same order.
class ImmediateAnswers {
  public:
    void Add(std::uint64_t ticket, std::int16_t result) {
        answered_.push_back({ticket, result, {}});
    }
    // Throws GatewayError when nothing waits.
    SubmitAnswer Next() {
        if (answered_.empty()) throw GatewayError("no message waits for an answer");
        const SubmitAnswer answer = answered_.front();
        answered_.pop_front();
        return answer;
    }
    bool Waiting() const { return !answered_.empty(); }

  private:
    std::deque<SubmitAnswer> answered_;
};

// What the sender needs from an SMS server: the one interface every backend
// implements (the SMPP session on POSIX, the SMS COM server on Windows).
// Texts are in the system code page; a backend that needs another form
// converts them at its own boundary.
class ISmsGateway {
  public:
    virtual ~ISmsGateway() = default;

    // One attempt, never retried: a wrong address is seen at once.
    virtual ConnectOutcome ConnectToServer(const std::string& address, std::int32_t port) = 0;

    // 0 means sent; any other value is the server's refusal code, logged in
    // signed decimal. Throws GatewayError when the call itself fails.
    virtual std::int16_t SendSMS(const std::string& digits2, const std::string& message,
                                 const std::string& digits3) = 0;

    // The pipelined form of SendSMS. Up to Window() messages may wait for
    // their answers at once; NextAnswer hands back each final answer once,
    // tagged with the caller's ticket, in whatever order the server answers.
    // A gateway without a window answers each Submit at once through SendSMS.
    // Errors are thrown as by SendSMS, from either call.
    virtual std::int32_t Window() { return 1; }
    virtual void Submit(std::uint64_t ticket, const std::string& digits2,
                        const std::string& message, const std::string& digits3) {
        immediate_.Add(ticket, SendSMS(digits2, message, digits3));
    }
    // Blocks until an answer is there. Throws GatewayError when nothing waits.
    virtual SubmitAnswer NextAnswer() { return immediate_.Next(); }
    // Whether NextAnswer would return at once, without waiting for the server.
    virtual bool AnswerWaiting() { return immediate_.Waiting(); }
    // Lets the messages handed over so far leave now instead of at the next
    // NextAnswer, so that they need not wait on what the caller does first.
    virtual void SendHandedOver() {}
    virtual ThrottleCounts Throttling() const { return {}; }

    // Delivery receipts. With them on, what the server delivers while the
    // calls above wait, and while ListenForReceipts does, goes to the sink.
    virtual ReceiptSettings Receipts() const { return {}; }
    // nullptr: none; deliveries are then refused for now, for later delivery.
    virtual void SetReceiptSink(IReceiptSink* /*sink*/) {}
    // Waits for what the server delivers until `until`, returning as soon as
    // one delivery was handled. Errors are thrown as by SendSMS.
    virtual void ListenForReceipts(std::chrono::steady_clock::time_point /*until*/) {}
    // The next ConnectToServer binds only to receive, to collect receipts.
    virtual void ReceiveOnly() {}
    // nullptr: none. Lost sessions, reconnects and resends are told there as
    // they happen.
    virtual void SetEvents(IGatewayEvents* /*events*/) {}

  private:
    ImmediateAnswers immediate_;
};

}  // namespace sendrik
