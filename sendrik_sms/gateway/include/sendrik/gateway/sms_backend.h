#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {

// The server behind TSend, with the two operations the sender uses. Texts
// arrive as UTF-16, already converted from the system code page. Failures of
// the call itself throw GatewayError with a readable text.
class SmsBackend {
  public:
    virtual ~SmsBackend() = default;

    // 1 connected; any other value not connected.
    virtual std::int32_t ConnectToServer(const std::u16string& address, std::int32_t port) = 0;
    // As SmsGateway::ConnectFailure and ConnectWarning.
    virtual std::string ConnectFailure() const { return {}; }
    virtual std::string ConnectWarning() const { return {}; }
    // 0 sent; any other value is a refusal code.
    virtual std::int16_t SendSMS(const std::u16string& digits2, const std::u16string& message,
                                 const std::u16string& digits3) = 0;

    // The pipelined form, as SmsGateway describes it. A backend without a
    // window answers each Submit at once through SendSMS.
    virtual std::int32_t Window() { return 1; }
    virtual void Submit(std::uint64_t ticket, const std::u16string& digits2,
                        const std::u16string& message, const std::u16string& digits3) {
        immediate_.Add(ticket, SendSMS(digits2, message, digits3));
    }
    virtual SubmitAnswer NextAnswer() { return immediate_.Next(); }
    virtual bool AnswerWaiting() { return immediate_.Waiting(); }
    virtual void SendHandedOver() {}
    virtual ThrottleCounts Throttling() const { return {}; }
    // As SmsGateway's receipt calls.
    virtual TReceiptSettings Receipts() const { return {}; }
    virtual void SetReceiptSink(IReceiptSink* /*sink*/) {}
    virtual void ListenForReceipts(std::chrono::steady_clock::time_point /*until*/) {}
    virtual void ReceiveOnly() {}
    virtual std::string ReceiptNotice() const { return {}; }

  private:
    ImmediateAnswers immediate_;
};

// The platform's backend: the SMPP transmitter on POSIX, the SMS COM server on
// Windows. Throws GatewayError when it cannot be created.
std::unique_ptr<SmsBackend> createDefaultBackend();

}  // namespace sendrik::gateway
