#include "sendrik/gateway/smpp_backend.h"

#include <algorithm>
#include <cstdio>

#include "app_support/blank_trim.h"
#include "sendrik/gateway/message_coding.h"
#include "sendrik/gateway/receipt_parser.h"
#include "sendrik/gateway/session_wait.h"
#include "sendrik/gateway/transport_factory.h"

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

// kAddressLength leaves room for the NUL that ends the field on the wire.
bool fitsAddress(const std::string& address) {
    return address.size() <= kAddressLength && address.find('\0') == std::string::npos;
}

// SMPP tables list command_status in hexadecimal (0x0E invalid password).
std::string bindRefusal(std::uint32_t status) {
    char text[64];
    // At least two digits are printed, so status 14 reads 0x0E. Even with eight digits the text
    // takes 53 characters and its NUL, which fits the 64.
    std::snprintf(text, sizeof text, "the SMSC refused the bind (command_status 0x%02X)",
                  static_cast<unsigned>(status));
    return text;
}

// An account the SMSC does not know stays unknown however often it binds.
bool refusedForGood(std::uint32_t status) {
    return status == smpp::status::kInvalidPassword || status == smpp::status::kInvalidSystemId ||
           status == smpp::status::kInvalidSystemType;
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
    // The message is the list's fixed-width field: its fill of spaces is not sent.
    EncodedText text = encodeMessage(app_support::trimmedEnd(message), settings.coding);
    submit.dataCoding = text.dataCoding;
    if (text.octets.size() > shortMessageCapacity(text.dataCoding)) {
        submit.messagePayload = std::move(text.octets);
    } else {
        submit.shortMessage = std::move(text.octets);
    }
    return submit;
}

}  // namespace

SmppBackend::SmppBackend(GatewaySettings settings) : settings_(std::move(settings)) {}

SmppBackend::~SmppBackend() {
    endSessions();
}

void SmppBackend::endSessions() {
    for (auto& session : sessions_) {
        session->window.detach(false);
        if (session->client) session->client->unbind();
        if (session->receiver) session->receiver->unbind();
    }
    sessions_.clear();
}

bool SmppBackend::stopRequested() const {
    return events_ != nullptr && events_->StopRequested();
}

bool SmppBackend::anyBound() const {
    return std::any_of(sessions_.begin(), sessions_.end(),
                       [](const auto& session) { return session->bound(); });
}

void SmppBackend::requireConnected() const {
    if (sessions_.empty()) throw GatewayError("not connected to the SMS server");
}

std::int32_t SmppBackend::Window() {
    return settings_.window * static_cast<std::int32_t>(std::max<std::size_t>(1, sessions_.size()));
}

ConnectOutcome SmppBackend::ConnectToServer(const std::string& address, std::int32_t port) {
    endSessions();
    transceiverRefusal_.clear();
    refusedSessions_.clear();
    noneBoundSince_.reset();
    if (port < 1 || port > 0xFFFF) {
        return {false, "port " + std::to_string(port) + " is outside 1 to 65535", {}};
    }
    host_ = address;
    port_ = port;
    const WindowLimits limits{settings_.window, settings_.maxRate, settings_.throttleRetries};
    const ReconnectLimits reconnect{settings_.reconnectDelay, settings_.reconnectMaxDelay,
                                    settings_.reconnectGiveUp};
    // Receipts after the run need one receiver only.
    const int wanted = receiveOnly_ ? 1 : settings_.sessions;
    for (int number = 1; number <= wanted; ++number) {
        Binding binding;
        try {
            binding = bindSession();
        } catch (const GatewayError& error) {
            // unreachable, silent or broken server
            binding.failure = error.what();
        }
        if (!binding.bound()) {
            if (number == 1) return {false, binding.failure, {}};
            // The run goes on with the sessions it has.
            refusedSessions_.push_back(
                {GatewayNoticeKind::SessionRefused, number, binding.failure, 0, 0});
            continue;
        }
        sessions_.push_back(
            std::make_unique<Session>(number, SubmitWindow(limits, pace_), reconnect));
        attach(*sessions_.back(), std::move(binding));
    }
    return {true, {}, connectWarnings()};
}

std::vector<GatewayNotice> SmppBackend::connectWarnings() const {
    std::vector<GatewayNotice> warnings;
    if (settings_.tls.enabled && !settings_.tls.verifyPeer) {
        warnings.push_back({GatewayNoticeKind::PeerNotVerified, 1, {}, 0, 0});
    }
    if (!transceiverRefusal_.empty()) {
        warnings.push_back({GatewayNoticeKind::ReceiverFallback, 1, transceiverRefusal_, 0, 0});
    }
    warnings.insert(warnings.end(), refusedSessions_.begin(), refusedSessions_.end());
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

void SmppBackend::attach(Session& session, Binding binding) {
    session.client = std::move(binding.session);
    session.receiver = std::move(binding.receiver);
    session.window.attach(*session.client, session.receiver.get());
    session.schedule.bound();
    noneBoundSince_.reset();
}

bool SmppBackend::takeDelivery(const smpp::DeliverSm& deliver) {
    if (sink_ == nullptr) return false;
    if (deliver.isDeliveryReceipt()) {
        return sink_->TakeReceipt(receiptOf(deliver));
    }
    sink_->TakeOtherMessage();
    return true;
}

// A broken session cannot unbind: it is only dropped. Without reconnecting,
// or with a stop asked for, the loss ends the run's use of the gateway, and
// what was in the windows stays unanswered: the run stops at it.
void SmppBackend::loseSession(Session& session, const std::string& reason) {
    session.client.reset();
    session.receiver.reset();
    if (!settings_.reconnect || stopRequested()) {
        endSessions();
        throw GatewayError(reason);
    }
    const bool resend = settings_.uncertain == UncertainPolicy::Resend;
    const std::vector<std::uint64_t> unanswered = session.window.detach(resend);
    for (auto& other : sessions_) {
        if (!other->bound()) continue;
        session.window.handQueuedTo(other->window);
        break;
    }
    const Clock::time_point now = Clock::now();
    session.schedule.lost(now, reason);
    if (!anyBound() && !noneBoundSince_) noneBoundSince_ = now;
    if (events_ == nullptr) return;
    events_->Notice({GatewayNoticeKind::SessionLost, session.number, reason,
                     static_cast<std::int64_t>(unanswered.size()), 0});
    if (!resend) return;
    for (const std::uint64_t ticket : unanswered) {
        events_->Notice({GatewayNoticeKind::Resent, session.number, {}, 0, ticket});
    }
}

// The first connect of a run never comes here, so a wrong address is seen
// at once; a lost session binds again once its wait is over.
void SmppBackend::reconnectWhatIsDue() {
    const Clock::time_point now = Clock::now();
    if (noneBoundSince_ && now >= *noneBoundSince_ + settings_.reconnectGiveUp) {
        std::string reason;
        for (const auto& session : sessions_) reason = session->schedule.reason();
        throw GatewayError("no session with the SMS server for " +
                           std::to_string(settings_.reconnectGiveUp.count()) +
                           " s (reconnect_give_up_s): " + reason);
    }
    for (auto& session : sessions_) {
        if (!session->bound() && now >= session->schedule.nextAttempt()) tryToReconnect(*session);
    }
}

void SmppBackend::tryToReconnect(Session& session) {
    Binding binding;
    try {
        binding = bindSession();
    } catch (const GatewayError& error) {
        binding.failure = error.what();
    }
    if (binding.bound()) {
        const int attempt = session.schedule.attempt();
        attach(session, std::move(binding));
        if (events_ != nullptr) {
            events_->Notice({GatewayNoticeKind::Reconnected, session.number, {}, attempt, 0});
        }
        return;
    }
    if (refusedForGood(binding.status)) {
        throw GatewayError(binding.failure + " at reconnect attempt " +
                           std::to_string(session.schedule.attempt()));
    }
    session.schedule.failed(Clock::now(), binding.failure);
}

// Waits for the bound sessions' input (those with submits, or every
// listener) until `until`, a reconnect that falls due, or a moment to look
// for a stop while no session is bound.
void SmppBackend::waitForSessions(bool forSubmits, Clock::time_point until) {
    std::vector<const SmppClient*> watched;
    for (const auto& session : sessions_) {
        if (!session->bound()) {
            until = std::min(until, session->schedule.nextAttempt());
            continue;
        }
        if (forSubmits && session->window.idle()) continue;
        if (forSubmits) until = std::min(until, session->window.wakeAt());
        watched.push_back(session->client.get());
        if (session->receiver) watched.push_back(session->receiver.get());
        if (!forSubmits) until = std::min(until, session->listener().linkDeadline());
    }
    if (noneBoundSince_) {
        const Clock::time_point now = Clock::now();
        if (stopRequested()) {
            throw GatewayError("stopped while waiting to reconnect to the SMS server");
        }
        Clock::time_point next = Clock::time_point::max();
        int attempt = 1;
        for (const auto& session : sessions_) {
            if (session->schedule.nextAttempt() < next) {
                next = session->schedule.nextAttempt();
                attempt = session->schedule.attempt();
            }
        }
        if (events_ != nullptr && next > now) {
            events_->Reconnecting(attempt, std::chrono::ceil<std::chrono::seconds>(next - now));
        }
        until = std::min({until, now + kWaitSlice, *noneBoundSince_ + settings_.reconnectGiveUp});
    }
    waitForAnySession(watched, until);
}

// The one session with something to do while nothing else needs looking
// after: it may then wait in its own window, awake for a fast answer.
SmppBackend::Session* SmppBackend::onlyBusySession() {
    Session* busy = nullptr;
    for (auto& session : sessions_) {
        if (!session->bound()) return nullptr;
        if (session->window.idle()) continue;
        if (busy != nullptr) return nullptr;
        busy = session.get();
    }
    return busy;
}

// The bound session with the least to do, or the first when none is bound
// (the message waits there for the reconnect).
SmppBackend::Session& SmppBackend::sessionFor() {
    requireConnected();
    Session* chosen = nullptr;
    for (auto& session : sessions_) {
        if (!session->bound()) continue;
        if (chosen == nullptr || session->window.load() < chosen->window.load()) {
            chosen = session.get();
        }
    }
    return chosen != nullptr ? *chosen : *sessions_.front();
}

ReceiptSettings SmppBackend::Receipts() const {
    return {settings_.receipts, settings_.receiptWait, settings_.receiptIdForm};
}

void SmppBackend::ListenForReceipts(std::chrono::steady_clock::time_point until) {
    requireConnected();
    for (;;) {
        reconnectWhatIsDue();
        for (auto& session : sessions_) {
            if (!session->bound()) continue;
            // One session alone may wait in its own read; several are polled.
            const Clock::time_point wait = sessions_.size() == 1 ? until : Clock::now();
            try {
                if (session->listener().serveRequest(wait)) return;
            } catch (const GatewayError& error) {
                loseSession(*session, error.what());
            }
        }
        if (Clock::now() >= until) return;
        waitForSessions(false, until);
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
    SubmitWindow& out = sessionFor().window;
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
    requireConnected();
    for (;;) {
        for (auto& session : sessions_) {
            if (auto answer = session->window.takeReadyAnswer()) return *answer;
        }
        if (std::all_of(sessions_.begin(), sessions_.end(),
                        [](const auto& session) { return session->window.idle(); })) {
            throw GatewayError("no message waits for an answer from the SMS server");
        }
        reconnectWhatIsDue();
        if (Session* busy = onlyBusySession()) {
            try {
                return busy->window.next();
            } catch (const GatewayError& error) {
                loseSession(*busy, error.what());
                continue;
            }
        }
        for (auto& session : sessions_) {
            if (!session->bound() || session->window.idle()) continue;
            try {
                if (auto answer = session->window.step()) return *answer;
            } catch (const GatewayError& error) {
                loseSession(*session, error.what());
            }
        }
        waitForSessions(true, Clock::time_point::max());
    }
}

bool SmppBackend::AnswerWaiting() {
    requireConnected();
    for (auto& session : sessions_) {
        if (session->window.answerReady()) return true;
        if (!session->bound()) continue;
        try {
            if (session->window.answerWaiting()) return true;
        } catch (const GatewayError& error) {
            loseSession(*session, error.what());
            if (session->window.answerReady()) return true;
        }
    }
    return false;
}

void SmppBackend::SendHandedOver() {
    for (auto& session : sessions_) {
        if (!session->bound() || session->window.idle()) continue;
        try {
            session->window.sendWhatMayGo();
        } catch (const GatewayError& error) {
            loseSession(*session, error.what());
        }
    }
}

}  // namespace sendrik::gateway
