#include "sendrik/gateway/smpp_backend.h"

#include <cstdio>

#include "sendrik/gateway/message_coding.h"
#include "sendrik/gateway/receipt_parser.h"
#include "sendrik/gateway/transport_factory.h"
#include "sendrik/gateway/utf16_text.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

// Phone numbers: type of number unknown, numbering plan E.164.
constexpr std::uint8_t kTonUnknown = 0;
constexpr std::uint8_t kNpiIsdn = 1;
constexpr std::size_t kAddressLength = smpp::kAddressMax - 1;
constexpr std::size_t kPayloadMax = 0xFFFF;
// SendSMS's own ticket: the one-at-a-time form has a single message out.
constexpr std::uint64_t kSendSmsTicket = 0;
// registered_delivery: SMSC delivery receipt on the final outcome, success or failure.
constexpr std::uint8_t kReceiptOnFinalOutcome = 1;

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

std::u16string withoutFill(std::u16string text) {
    auto last = text.find_last_not_of(u' ');
    text.erase(last == std::u16string::npos ? 0 : last + 1);
    return text;
}

}  // namespace

SmppBackend::SmppBackend(GatewaySettings settings) : settings_(std::move(settings)) {}

SmppBackend::~SmppBackend() {
    endSession();
}

void SmppBackend::endSession() {
    if (window_) throttling_ = window_->counts();
    window_.reset();
    if (session_) session_->unbind();
    session_.reset();
    if (receiver_) receiver_->unbind();
    receiver_.reset();
}

// A broken session cannot unbind: it is only dropped.
void SmppBackend::dropSession() {
    if (window_) throttling_ = window_->counts();
    window_.reset();
    session_.reset();
    receiver_.reset();
}

SubmitWindow& SmppBackend::window() {
    if (!window_) {
        throw GatewayError("not connected to the SMS server");
    }
    return *window_;
}

std::int32_t SmppBackend::ConnectToServer(const std::u16string& address, std::int32_t port) {
    endSession();
    connectFailure_.clear();
    receiptNotice_.clear();
    if (port < 1 || port > 0xFFFF) {
        connectFailure_ = "port " + std::to_string(port) + " is outside 1 to 65535";
        return 0;
    }
    try {
        const std::string host = utf16ToUtf8(address);
        if (receiveOnly_) {
            session_ = bound(host, port, smpp::command::kBindReceiver);
            return session_ ? 1 : 0;
        }
        if (settings_.receipts) {
            if (!bindForReceipts(host, port)) return 0;
        } else {
            session_ = bound(host, port, smpp::command::kBindTransmitter);
            if (!session_) return 0;
        }
        window_ = std::make_unique<SubmitWindow>(
            *session_,
            WindowLimits{settings_.window, settings_.maxRate, settings_.throttleRetries});
        if (receiver_) window_->alsoServe(*receiver_);
        return 1;
    } catch (const GatewayError& error) {
        connectFailure_ = error.what();  // unreachable, silent or broken server
        dropSession();
        return 0;
    }
}

// A session bound with bindCommand; nothing when the SMSC refuses the bind,
// and connectFailure_ says why.
std::unique_ptr<SmppClient> SmppBackend::bound(const std::string& host, std::int32_t port,
                                               std::uint32_t bindCommand) {
    auto session = std::make_unique<SmppClient>(connectTransport(host, port, settings_),
                                                settings_.responseTimeout);
    // Without receipts a deliver_sm gets the transmitter's generic_nack, as it
    // always did.
    if (settings_.receipts || receiveOnly_) {
        session->onDeliver(
            [this](const smpp::DeliverSm& deliver) { return takeDelivery(deliver); });
    }
    smpp::BindTransmitter bind;
    bind.systemId = settings_.systemId;
    bind.password = settings_.password;
    bind.systemType = settings_.systemType;
    if (const std::uint32_t status = session->bind(bindCommand, bind);
        status != smpp::status::kOk) {
        connectFailure_ = bindRefusal(status);
        return nullptr;
    }
    return session;
}

// A transceiver, or else a transmitter and a receiver on two connections.
bool SmppBackend::bindForReceipts(const std::string& host, std::int32_t port) {
    session_ = bound(host, port, smpp::command::kBindTransceiver);
    if (session_) return true;
    const std::string refusal = connectFailure_;
    session_ = bound(host, port, smpp::command::kBindTransmitter);
    if (session_) receiver_ = bound(host, port, smpp::command::kBindReceiver);
    if (!receiver_) {
        endSession();
        return false;
    }
    receiptNotice_ =
        "전달 확인 : SMSC가 송수신 연결(bind_transceiver)을 거절해 송신 연결과 수신 "
        "연결(bind_receiver)을 따로 열었습니다: " +
        refusal;
    return true;
}

bool SmppBackend::takeDelivery(const smpp::DeliverSm& deliver) {
    if (sink_ == nullptr) return false;
    if (deliver.isDeliveryReceipt()) {
        return sink_->TakeReceipt(receiptOf(deliver));
    }
    sink_->TakeOtherMessage();
    return true;
}

TReceiptSettings SmppBackend::Receipts() const {
    return {settings_.receipts, settings_.receiptWait, settings_.receiptIdForm};
}

void SmppBackend::ListenForReceipts(std::chrono::steady_clock::time_point until) {
    SmppClient* listener = receiver_ ? receiver_.get() : session_.get();
    if (listener == nullptr) throw GatewayError("not connected to the SMS server");
    try {
        listener->serveRequest(until);
    } catch (const GatewayError&) {
        dropSession();
        throw;
    }
}

std::string SmppBackend::ConnectWarning() const {
    if (!session_ || !settings_.tls.enabled || settings_.tls.verifyPeer) return {};
    return "TLS: 서버 인증서를 확인하지 않았습니다 (tls_verify_peer = off)";
}

std::int16_t SmppBackend::SendSMS(const std::u16string& digits2, const std::u16string& message,
                                  const std::u16string& digits3) {
    Submit(kSendSmsTicket, digits2, message, digits3);
    return NextAnswer().Result;
}

void SmppBackend::Submit(std::uint64_t ticket, const std::u16string& digits2,
                         const std::u16string& message, const std::u16string& digits3) {
    SubmitWindow& out = window();
    smpp::SubmitSm submit = buildSubmit(digits2, message, digits3);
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

// A failed session is dropped, so that the next call reports it as gone.
template <typename Call>
decltype(auto) SmppBackend::untilSessionFails(Call call) {
    SubmitWindow& out = window();
    try {
        return call(out);
    } catch (const GatewayError&) {
        dropSession();
        throw;
    }
}

SubmitAnswer SmppBackend::NextAnswer() {
    return untilSessionFails([](SubmitWindow& out) { return out.next(); });
}

bool SmppBackend::AnswerWaiting() {
    return untilSessionFails([](SubmitWindow& out) { return out.answerWaiting(); });
}

void SmppBackend::SendHandedOver() {
    untilSessionFails([](SubmitWindow& out) { out.sendWhatMayGo(); });
}

smpp::SubmitSm SmppBackend::buildSubmit(const std::u16string& digits2,
                                        const std::u16string& message,
                                        const std::u16string& digits3) const {
    smpp::SubmitSm submit;
    submit.sourceAddrTon = kTonUnknown;
    submit.sourceAddrNpi = kNpiIsdn;
    submit.sourceAddr = utf16ToUtf8(digits3);
    submit.destAddrTon = kTonUnknown;
    submit.destAddrNpi = kNpiIsdn;
    submit.destinationAddr = utf16ToUtf8(digits2);
    if (settings_.receipts) submit.registeredDelivery = kReceiptOnFinalOutcome;
    EncodedText text = encodeMessage(withoutFill(message), settings_.coding);
    submit.dataCoding = text.dataCoding;
    if (text.octets.size() > shortMessageCapacity(text.dataCoding)) {
        submit.messagePayload = std::move(text.octets);
    } else {
        submit.shortMessage = std::move(text.octets);
    }
    return submit;
}

std::unique_ptr<SmsBackend> createDefaultBackend() {
    return std::make_unique<SmppBackend>(loadGatewaySettings());
}

}  // namespace sendrik::gateway
