#pragma once

#include <memory>
#include <optional>

#include "sendrik/gateway/gateway_settings.h"
#include "sendrik/gateway/reconnect_schedule.h"
#include "sendrik/gateway/smpp_client.h"
#include "sendrik/gateway/submit_window.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {

// The SMS server as an SMPP 3.4 transmitter session with an SMSC.
//
// ConnectToServer connects (within connect_timeout_ms) and binds with the
// account of the settings, once: connected when bound; not when the address
// cannot be reached, the port is outside 1..65535 or the SMSC refuses or does
// not answer the bind, and the result says why. Connecting again ends the
// previous session first.
//
// SendSMS submits one message, destination digits2, source digits3; trailing
// spaces of the fixed-width message are fill and are not sent. Its result is
// the submit_sm_resp command_status: 0 sent, 1..32767 as the SMSC said it,
// -1 for a status beyond the 16-bit range. It refuses locally, without a
// submit, what the SMSC would refuse with the same SMPP code: a destination
// over 20 octets (11), a source over 20 octets (10), a message over
// 65535 octets (1).
//
// Submit and NextAnswer keep up to the settings' window outstanding, paced by
// max_rate, and resubmit what the SMSC throttles (see SubmitWindow). SendSMS
// is one Submit and its answer; the two forms are not mixed in one session.
//
// A session is lost when its connection closes or fails, the SMSC unbinds,
// a submit or enquire_link is not answered in time or the SMSC sends what
// cannot be parsed. The submits it had not answered are uncertain: answered
// as such (uncertain = hold) or queued again (resend), and the events hear
// of it. With reconnect on, the session binds again after the reconnect
// delay, doubling per failed attempt; a bind refused for good (invalid
// password, system_id or system_type), reconnect_give_up_s without a
// session and a stop asked for meanwhile throw GatewayError, as a lost
// session does at once with reconnect off.
//
// With `sessions` above 1 it binds that many times, each bind with its own
// window: Window() is their sum, each message goes to the bound session with
// the least to do, max_rate and throttling are for all together, and a lost
// session's queued messages go on over the others. A further bind the SMSC
// refuses at the connect is left out, which the warnings tell. The run gives
// up only after reconnect_give_up_s without any bound session.
//
// With receipts on it binds as a transceiver, asks for a receipt in every
// submit_sm (registered_delivery 1), and hands each deliver_sm to the receipt
// sink before acknowledging it. An SMSC that refuses the transceiver bind
// gets a transmitter bind and a receiver bind on a second connection instead,
// which the connect result's warnings tell. ReceiveOnly makes the next
// connection a receiver alone, for receipts that come after the run; it
// reconnects the same way.
class SmppBackend : public ISmsGateway {
  public:
    using Clock = std::chrono::steady_clock;

    explicit SmppBackend(GatewaySettings settings);
    ~SmppBackend() override;
    SmppBackend(const SmppBackend&) = delete;
    SmppBackend& operator=(const SmppBackend&) = delete;

    ConnectOutcome ConnectToServer(const std::string& address, std::int32_t port) override;
    std::int16_t SendSMS(const std::string& digits2, const std::string& message,
                         const std::string& digits3) override;
    void Submit(std::uint64_t ticket, const std::string& digits2, const std::string& message,
                const std::string& digits3) override;
    SubmitAnswer NextAnswer() override;
    bool AnswerWaiting() override;
    void SendHandedOver() override;
    std::int32_t Window() override;
    ThrottleCounts Throttling() const override { return pace_->counts; }
    ReceiptSettings Receipts() const override;
    void SetReceiptSink(IReceiptSink* sink) override { sink_ = sink; }
    void ListenForReceipts(std::chrono::steady_clock::time_point until) override;
    void ReceiveOnly() override { receiveOnly_ = true; }
    void SetEvents(IGatewayEvents* events) override { events_ = events; }

  private:
    // A bound session, with the receiver beside it when the SMSC would not
    // bind a transceiver; or why there is none.
    struct Binding {
        std::unique_ptr<SmppClient> session;
        std::unique_ptr<SmppClient> receiver;
        std::uint32_t status = 0;
        std::string failure;
        bool bound() const { return session != nullptr; }
    };
    // One of the binds to the SMSC: its connections while bound, its window
    // (kept across reconnects), and when it tries again while lost.
    struct Session {
        Session(int number, SubmitWindow window, ReconnectLimits limits)
            : number(number), window(std::move(window)), schedule(limits) {}
        int number;
        std::unique_ptr<SmppClient> client;
        std::unique_ptr<SmppClient> receiver;
        SubmitWindow window;
        ReconnectSchedule schedule;
        bool bound() const { return client != nullptr; }
        SmppClient& listener() const { return receiver ? *receiver : *client; }
    };

    Binding bindSession();
    Binding bindOne(std::uint32_t bindCommand);
    void attach(Session& session, Binding binding);
    bool takeDelivery(const smpp::DeliverSm& deliver);
    void endSessions();
    void loseSession(Session& session, const std::string& reason);
    void reconnectWhatIsDue();
    void tryToReconnect(Session& session);
    void waitForSessions(bool forSubmits, Clock::time_point until);
    bool anyBound() const;
    Session* onlyBusySession();
    Session& sessionFor();
    bool stopRequested() const;
    std::vector<GatewayNotice> connectWarnings() const;
    void requireConnected() const;

    GatewaySettings settings_;
    std::string host_;
    std::int32_t port_ = 0;
    std::vector<std::unique_ptr<Session>> sessions_;
    // The pace all sessions keep together.
    std::shared_ptr<SubmitPace> pace_ = std::make_shared<SubmitPace>();
    IReceiptSink* sink_ = nullptr;
    IGatewayEvents* events_ = nullptr;
    bool receiveOnly_ = false;
    // Why the SMSC refused the transceiver, when it did.
    std::string transceiverRefusal_;
    // The further sessions the SMSC refused at the connect.
    std::vector<GatewayNotice> refusedSessions_;
    // Since when no session is bound, while none is.
    std::optional<Clock::time_point> noneBoundSince_;
};

}  // namespace sendrik::gateway
