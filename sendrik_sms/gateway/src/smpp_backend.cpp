#include "sendrik/gateway/smpp_backend.h"

#include <cstdio>
#include <thread>

#include "sendrik/gateway/message_coding.h"
#include "sendrik/gateway/receipt_parser.h"
#include "sendrik/gateway/transport_factory.h"
#include "sendrik/gateway/tsend.h"

namespace sendrik::gateway {
namespace {

using Clock = std::chrono::steady_clock;

// Phone numbers: type of number unknown, numbering plan E.164.
constexpr std::uint8_t kTonUnknown = 0;
constexpr std::uint8_t kNpiIsdn = 1;
constexpr std::size_t kAddressLength = smpp::kAddressMax - 1;
constexpr std::size_t kPayloadMax = 0xFFFF;
// SendSMS's own ticket: the one-at-a-time form has a single message out.
constexpr std::uint64_t kSendSmsTicket = 0;
// registered_delivery: SMSC delivery receipt on the final outcome, success or failure.
constexpr std::uint8_t kReceiptOnFinalOutcome = 1;
// How often a wait to reconnect looks for a stop and tells how long is left.
constexpr std::chrono::milliseconds kWaitSlice{200};

bool fitsAddress(const std::string& address) {
    return address.size() <= kAddressLength && address.find('\0') == std::string::npos;
}

// SMPP tables list command_status in hexadecimal (0x0E invalid password).
std::string bindRefusal(std::uint32_t status) {
    char text[64];
    std::snprintf(text, sizeof text, "the SMSC refused the bind (command_status 0x%02X)",
                  static_cast<unsigned>(status));
    return text;
}

// An account the SMSC does not know stays unknown however often it binds.
bool refusedForGood(std::uint32_t status) {
    return status == smpp::status::kInvalidPassword || status == smpp::status::kInvalidSystemId ||
           status == smpp::status::kInvalidSystemType;
}

std::string_view withoutFill(std::string_view text) {
    auto last = text.find_last_not_of(' ');
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

smpp::SubmitSm buildSubmit(const GatewaySettings& settings, const std::string& digits2,
                           const std::string& message, const std::string& digits3) {
    smpp::SubmitSm submit;
    submit.sourceAddrTon = kTonUnknown;
    submit.sourceAddrNpi = kNpiIsdn;
    submit.sourceAddr = digits3;
    submit.destAddrTon = kTonUnknown;
    submit.destAddrNpi = kNpiIsdn;
    submit.destinationAddr = digits2;
    if (settings.receipts) submit.registeredDelivery = kReceiptOnFinalOutcome;
    EncodedText text = encodeMessage(withoutFill(message), settings.coding);
    submit.dataCoding = text.dataCoding;
    if (text.octets.size() > shortMessageCapacity(text.dataCoding)) {
        submit.messagePayload = std::move(text.octets);
    } else {
        submit.shortMessage = std::move(text.octets);
    }
    return submit;
}

}  // namespace

SmppBackend::SmppBackend(GatewaySettings settings)
    : settings_(std::move(settings)),
      schedule_(ReconnectLimits{settings_.reconnectDelay, settings_.reconnectMaxDelay,
                                settings_.reconnectGiveUp}) {}

SmppBackend::~SmppBackend() {
    endSession();
}

void SmppBackend::endSession() {
    if (window_) window_->detach(false);
    if (session_) session_->unbind();
    session_.reset();
    if (receiver_) receiver_->unbind();
    receiver_.reset();
}

SubmitWindow& SmppBackend::window() {
    if (!window_) throw GatewayError("not connected to the SMS server");
    return *window_;
}

bool SmppBackend::stopRequested() const {
    return events_ != nullptr && events_->StopRequested();
}

TConnectResult SmppBackend::ConnectToServer(const std::string& address, std::int32_t port) {
    endSession();
    window_.reset();
    schedule_.bound();
    transceiverRefusal_.clear();
    if (port < 1 || port > 0xFFFF) {
        return {false, "port " + std::to_string(port) + " is outside 1 to 65535", {}};
    }
    host_ = address;
    port_ = port;
    try {
        Binding binding = bindSession();
        if (!binding.bound()) return {false, binding.failure, {}};
        if (!receiveOnly_) {
            window_.emplace(
                WindowLimits{settings_.window, settings_.maxRate, settings_.throttleRetries});
        }
        attach(std::move(binding));
        return {true, {}, connectWarnings()};
    } catch (const GatewayError& error) {
        // unreachable, silent or broken server
        session_.reset();
        receiver_.reset();
        return {false, error.what(), {}};
    }
}

std::vector<TGatewayNotice> SmppBackend::connectWarnings() const {
    std::vector<TGatewayNotice> warnings;
    if (settings_.tls.enabled && !settings_.tls.verifyPeer) {
        warnings.push_back({GatewayNoticeKind::PeerNotVerified, 1, {}, 0, 0});
    }
    if (!transceiverRefusal_.empty()) {
        warnings.push_back({GatewayNoticeKind::ReceiverFallback, 1, transceiverRefusal_, 0, 0});
    }
    return warnings;
}

// A session bound with bindCommand; none when the SMSC refuses the bind, and
// the binding says why.
SmppBackend::Binding SmppBackend::bindOne(std::uint32_t bindCommand) {
    auto session = std::make_unique<SmppClient>(
        connectTransport(host_, port_, settings_, [this] { return stopRequested(); }),
        settings_.responseTimeout, settings_.enquireLink);
    session->onDeliver([this](const smpp::DeliverSm& deliver) { return takeDelivery(deliver); });
    smpp::BindTransmitter bind;
    bind.systemId = settings_.systemId;
    bind.password = settings_.password;
    bind.systemType = settings_.systemType;
    if (const std::uint32_t status = session->bind(bindCommand, bind);
        status != smpp::status::kOk) {
        return {nullptr, nullptr, status, bindRefusal(status)};
    }
    return {std::move(session), nullptr, smpp::status::kOk, {}};
}

// The session the settings ask for: a receiver alone, a transmitter, or for
// receipts a transceiver, else a transmitter and a receiver on two
// connections.
SmppBackend::Binding SmppBackend::bindSession() {
    if (receiveOnly_) return bindOne(smpp::command::kBindReceiver);
    if (!settings_.receipts) return bindOne(smpp::command::kBindTransmitter);
    Binding transceiver = bindOne(smpp::command::kBindTransceiver);
    if (transceiver.bound()) return transceiver;
    Binding transmitter = bindOne(smpp::command::kBindTransmitter);
    if (!transmitter.bound()) return transmitter;
    Binding receiver = bindOne(smpp::command::kBindReceiver);
    if (!receiver.bound()) {
        transmitter.session->unbind();
        return receiver;
    }
    transmitter.receiver = std::move(receiver.session);
    transceiverRefusal_ = transceiver.failure;
    return transmitter;
}

void SmppBackend::attach(Binding binding) {
    session_ = std::move(binding.session);
    receiver_ = std::move(binding.receiver);
    if (window_) window_->attach(*session_, receiver_.get());
}

bool SmppBackend::takeDelivery(const smpp::DeliverSm& deliver) {
    if (sink_ == nullptr) return false;
    if (deliver.isDeliveryReceipt()) {
        sink_->TakeReceipt(receiptOf(deliver));
    } else {
        sink_->TakeOtherMessage();
    }
    return true;
}

// A broken session cannot unbind: it is only dropped. Without reconnecting,
// or with a stop asked for, the loss ends the run's use of the gateway.
void SmppBackend::loseSession(const std::string& reason) {
    session_.reset();
    receiver_.reset();
    if (!settings_.reconnect || stopRequested()) {
        // What was in the window stays unanswered: the run stops at it.
        if (window_) throttlingBefore_ = window_->counts();
        window_.reset();
        throw GatewayError(reason);
    }
    const bool resend = settings_.uncertain == UncertainPolicy::Resend;
    const std::vector<std::uint64_t> unanswered =
        window_ ? window_->detach(resend) : std::vector<std::uint64_t>{};
    schedule_.lost(Clock::now(), reason);
    if (events_ == nullptr) return;
    events_->Notice({GatewayNoticeKind::SessionLost, 1, reason,
                     static_cast<std::int64_t>(unanswered.size()), 0});
    if (!resend) return;
    for (const std::uint64_t ticket : unanswered) {
        events_->Notice({GatewayNoticeKind::Resent, 1, {}, 0, ticket});
    }
}

void SmppBackend::waitForAttempt() {
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= schedule_.giveUpAt()) {
            throw GatewayError("no session with the SMS server for " +
                               std::to_string(schedule_.giveUp().count()) +
                               " s (reconnect_give_up_s): " + schedule_.reason());
        }
        if (stopRequested()) {
            throw GatewayError("stopped while waiting to reconnect to the SMS server");
        }
        if (now >= schedule_.nextAttempt()) return;
        if (events_ != nullptr) {
            events_->Reconnecting(schedule_.attempt(), std::chrono::ceil<std::chrono::seconds>(
                                                           schedule_.nextAttempt() - now));
        }
        std::this_thread::sleep_for(std::min(
            {kWaitSlice,
             std::chrono::ceil<std::chrono::milliseconds>(schedule_.nextAttempt() - now)}));
    }
}

// Binds again after the schedule's delay; the first connect of a run never
// comes here, so a wrong address is seen at once.
void SmppBackend::ensureSession() {
    if (session_) return;
    if (!schedule_.waiting()) throw GatewayError("not connected to the SMS server");
    for (;;) {
        waitForAttempt();
        Binding binding;
        try {
            binding = bindSession();
        } catch (const GatewayError& error) {
            binding.failure = error.what();
        }
        if (binding.bound()) {
            const int attempt = schedule_.attempt();
            attach(std::move(binding));
            schedule_.bound();
            if (events_ != nullptr) {
                events_->Notice({GatewayNoticeKind::Reconnected, 1, {}, attempt, 0});
            }
            return;
        }
        if (refusedForGood(binding.status)) {
            throw GatewayError(binding.failure + " at reconnect attempt " +
                               std::to_string(schedule_.attempt()));
        }
        schedule_.failed(Clock::now(), binding.failure);
    }
}

TReceiptSettings SmppBackend::Receipts() const {
    return {settings_.receipts, settings_.receiptWait, settings_.receiptIdForm};
}

void SmppBackend::ListenForReceipts(std::chrono::steady_clock::time_point until) {
    for (;;) {
        ensureSession();
        SmppClient& listener = receiver_ ? *receiver_ : *session_;
        try {
            listener.serveRequest(until);
            return;
        } catch (const GatewayError& error) {
            loseSession(error.what());
        }
    }
}

std::int16_t SmppBackend::SendSMS(const std::string& digits2, const std::string& message,
                                  const std::string& digits3) {
    Submit(kSendSmsTicket, digits2, message, digits3);
    const SubmitAnswer answer = NextAnswer();
    if (answer.Uncertain) {
        throw GatewayError("the session with the SMS server was lost before it answered");
    }
    return answer.Result;
}

void SmppBackend::Submit(std::uint64_t ticket, const std::string& digits2,
                         const std::string& message, const std::string& digits3) {
    SubmitWindow& out = window();
    smpp::SubmitSm submit = buildSubmit(settings_, digits2, message, digits3);
    if (!fitsAddress(submit.destinationAddr)) {
        out.answer(ticket, smpp::status::kInvalidDestinationAddress);
    } else if (!fitsAddress(submit.sourceAddr)) {
        out.answer(ticket, smpp::status::kInvalidSourceAddress);
    } else if (submit.messageOctets().size() > kPayloadMax) {
        out.answer(ticket, smpp::status::kInvalidMessageLength);
    } else {
        out.submit(ticket, submit);
    }
}

SubmitAnswer SmppBackend::NextAnswer() {
    SubmitWindow& out = window();
    for (;;) {
        if (auto answer = out.takeReadyAnswer()) return *answer;
        if (out.idle()) throw GatewayError("no message waits for an answer from the SMS server");
        ensureSession();
        try {
            return out.next();
        } catch (const GatewayError& error) {
            loseSession(error.what());
        }
    }
}

bool SmppBackend::AnswerWaiting() {
    SubmitWindow& out = window();
    if (out.answerReady()) return true;
    if (!session_) return false;
    try {
        return out.answerWaiting();
    } catch (const GatewayError& error) {
        loseSession(error.what());
        return out.answerReady();
    }
}

void SmppBackend::SendHandedOver() {
    if (!session_) return;
    try {
        window().sendWhatMayGo();
    } catch (const GatewayError& error) {
        loseSession(error.what());
    }
}

std::unique_ptr<SmsGateway> createDefaultGateway() {
    return std::make_unique<SmppBackend>(loadGatewaySettings());
}

}  // namespace sendrik::gateway
