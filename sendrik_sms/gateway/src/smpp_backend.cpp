#include "sendrik/gateway/smpp_backend.h"

#include "sendrik/sms_gateway.h"
#include "sendrik/gateway/code_page.h"
#include "sendrik/gateway/message_coding.h"
#include "sendrik/gateway/tcp_transport.h"

namespace sendrik::gateway {
namespace {

// Phone numbers: type of number unknown, numbering plan E.164.
constexpr std::uint8_t kTonUnknown = 0;
constexpr std::uint8_t kNpiIsdn = 1;
constexpr std::size_t kAddressLength = smpp::kAddressMax - 1;
constexpr std::size_t kPayloadMax = 0xFFFF;
constexpr std::int16_t kStatusOutOfRange = -1;

std::int16_t resultCode(std::uint32_t status) {
    return status <= 0x7FFF ? static_cast<std::int16_t>(status) : kStatusOutOfRange;
}

bool fitsAddress(const std::string& address) {
    return address.size() <= kAddressLength && address.find('\0') == std::string::npos;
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
    if (session_) session_->unbind();
    session_.reset();
}

std::int32_t SmppBackend::ConnectToServer(const std::u16string& address, std::int32_t port) {
    endSession();
    if (port < 1 || port > 0xFFFF) return 0;
    smpp::BindTransmitter bind;
    bind.systemId = settings_.systemId;
    bind.password = settings_.password;
    bind.systemType = settings_.systemType;
    try {
        auto transport =
            TcpTransport::connect(utf16ToUtf8(address), port, settings_.connectTimeout);
        auto session =
            std::make_unique<SmppClient>(std::move(transport), settings_.responseTimeout);
        if (session->bindTransmitter(bind) != smpp::status::kOk) return 0;
        session_ = std::move(session);
        return 1;
    } catch (const GatewayError&) {
        return 0;  // unreachable, silent or broken server: not connected
    }
}

std::int16_t SmppBackend::SendSMS(const std::u16string& digits2, const std::u16string& message,
                                  const std::u16string& digits3) {
    if (!session_) {
        throw GatewayError("not connected to the SMS server");
    }
    smpp::SubmitSm submit = buildSubmit(digits2, message, digits3);
    if (!fitsAddress(submit.destinationAddr)) return smpp::status::kInvalidDestinationAddress;
    if (!fitsAddress(submit.sourceAddr)) return smpp::status::kInvalidSourceAddress;
    if (submit.messageOctets().size() > kPayloadMax) return smpp::status::kInvalidMessageLength;
    try {
        return resultCode(session_->submit(submit));
    } catch (const GatewayError&) {
        session_.reset();
        throw;
    }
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
