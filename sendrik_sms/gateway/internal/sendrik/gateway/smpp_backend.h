#pragma once

#include <memory>

#include "sendrik/gateway/gateway_settings.h"
#include "sendrik/gateway/smpp_client.h"
#include "sendrik/gateway/sms_backend.h"
#include "sendrik/gateway/submit_window.h"

namespace sendrik::gateway {

// The SMS server as an SMPP 3.4 transmitter session with an SMSC.
//
// ConnectToServer connects (within connect_timeout_ms) and binds with the
// account of the settings: 1 when bound; 0 when the address cannot be reached,
// the port is outside 1..65535 or the SMSC refuses or does not answer the
// bind; ConnectFailure then says why. Connecting again ends the previous
// session first.
//
// SendSMS submits one message, destination digits2, source digits3; trailing
// spaces of the fixed-width message are fill and are not sent. Its result is
// the submit_sm_resp command_status: 0 sent, 1..32767 as the SMSC said it,
// -1 for a status beyond the 16-bit range. It refuses locally, without a
// submit, what the SMSC would refuse with the same SMPP code: a destination
// over 20 octets (11), a source over 20 octets (10), a message over
// 65535 octets (1). A lost connection, a response timeout or a protocol
// error throws GatewayError and ends the session, and so does SendSMS
// without a session.
//
// Submit and NextAnswer keep up to the settings' window outstanding, paced by
// max_rate, and resubmit what the SMSC throttles (see SubmitWindow). SendSMS
// is one Submit and its answer; the two forms are not mixed in one session.
//
// With receipts on it binds as a transceiver, asks for a receipt in every
// submit_sm (registered_delivery 1), and hands each deliver_sm to the receipt
// sink before acknowledging it. An SMSC that refuses the transceiver bind
// gets a transmitter bind and a receiver bind on a second connection instead,
// which ReceiptNotice then tells. ReceiveOnly makes the next connection a
// receiver alone, for receipts that come after the run.
class SmppBackend : public SmsBackend {
  public:
    explicit SmppBackend(GatewaySettings settings);
    ~SmppBackend() override;

    std::int32_t ConnectToServer(const std::u16string& address, std::int32_t port) override;
    std::string ConnectFailure() const override { return connectFailure_; }
    std::string ConnectWarning() const override;
    std::int16_t SendSMS(const std::u16string& digits2, const std::u16string& message,
                         const std::u16string& digits3) override;
    std::int32_t Window() override { return settings_.window; }
    void Submit(std::uint64_t ticket, const std::u16string& digits2, const std::u16string& message,
                const std::u16string& digits3) override;
    SubmitAnswer NextAnswer() override;
    bool AnswerWaiting() override;
    void SendHandedOver() override;
    ThrottleCounts Throttling() const override { return window_ ? window_->counts() : throttling_; }
    TReceiptSettings Receipts() const override;
    void SetReceiptSink(IReceiptSink* sink) override { sink_ = sink; }
    void ListenForReceipts(std::chrono::steady_clock::time_point until) override;
    void ReceiveOnly() override { receiveOnly_ = true; }
    std::string ReceiptNotice() const override { return receiptNotice_; }

  private:
    std::unique_ptr<SmppClient> bound(const std::string& host, std::int32_t port,
                                      std::uint32_t bindCommand);
    bool bindForReceipts(const std::string& host, std::int32_t port);
    bool takeDelivery(const smpp::DeliverSm& deliver);
    void dropSession();
    smpp::SubmitSm buildSubmit(const std::u16string& digits2, const std::u16string& message,
                               const std::u16string& digits3) const;
    void endSession();
    SubmitWindow& window();
    template <typename Call>
    decltype(auto) untilSessionFails(Call call);

    GatewaySettings settings_;
    std::unique_ptr<SmppClient> session_;
    // The receiver connection when the SMSC would not bind a transceiver.
    std::unique_ptr<SmppClient> receiver_;
    IReceiptSink* sink_ = nullptr;
    bool receiveOnly_ = false;
    std::string receiptNotice_;
    std::unique_ptr<SubmitWindow> window_;
    ThrottleCounts throttling_;
    std::string connectFailure_;
};

}  // namespace sendrik::gateway
