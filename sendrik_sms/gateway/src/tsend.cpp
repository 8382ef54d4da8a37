/*
 * Passes each operation on to a backend that is created by the factory when first needed. Text
 * arguments are converted from the system's character set to UTF-16 on the way. Operations that
 * need a backend go through DefaultInterface, which connects on demand; the plain queries look at
 * backend_ directly and return empty values when there is none.
 */
#include "sendrik/gateway/tsend.h"

#include "sendrik/gateway/utf16_text.h"

namespace sendrik {

namespace {
// The component's own assertion, with the unit and line it has always named.
constexpr const char* kNotConnected =
    "DefaultInterface is NULL. Component is not connected to Server. You must call 'Connect' or "
    "'ConnectTo' before this operation (SMSGATELib_TLB, line 262)";
}  // namespace

TSend::TSend(BackendFactory factory) : factory_(std::move(factory)) {}

TSend::~TSend() {
    Disconnect();
}

std::int32_t TSend::ConnectToServer(const std::string& address, std::int32_t port) {
    return DefaultInterface().ConnectToServer(gateway::systemToUtf16(address), port);
}

std::string TSend::ConnectFailure() const {
    // Asking for the failure must not create a backend, so without one the answer is empty.
    return backend_ ? backend_->ConnectFailure() : std::string();
}

std::string TSend::ConnectWarning() const {
    return backend_ ? backend_->ConnectWarning() : std::string();
}

std::int16_t TSend::SendSMS(const std::string& digits2, const std::string& message,
                            const std::string& digits3) {
    return DefaultInterface().SendSMS(gateway::systemToUtf16(digits2),
                                      gateway::systemToUtf16(message),
                                      gateway::systemToUtf16(digits3));
}

std::int32_t TSend::Window() {
    return DefaultInterface().Window();
}

void TSend::Submit(std::uint64_t ticket, const std::string& digits2, const std::string& message,
                   const std::string& digits3) {
    DefaultInterface().Submit(ticket, gateway::systemToUtf16(digits2),
                              gateway::systemToUtf16(message), gateway::systemToUtf16(digits3));
}

SubmitAnswer TSend::NextAnswer() {
    return DefaultInterface().NextAnswer();
}

bool TSend::AnswerWaiting() {
    return DefaultInterface().AnswerWaiting();
}

void TSend::SendHandedOver() {
    DefaultInterface().SendHandedOver();
}

ThrottleCounts TSend::Throttling() const {
    return backend_ ? backend_->Throttling() : ThrottleCounts{};
}

TReceiptSettings TSend::Receipts() const {
    return backend_ ? backend_->Receipts() : TReceiptSettings{};
}

void TSend::SetReceiptSink(IReceiptSink* sink) {
    // Taking the sink away needs no backend, and must not throw.
    if (sink == nullptr && !backend_) return;
    DefaultInterface().SetReceiptSink(sink);
}

void TSend::ListenForReceipts(std::chrono::steady_clock::time_point until) {
    DefaultInterface().ListenForReceipts(until);
}

void TSend::ReceiveOnly() {
    DefaultInterface().ReceiveOnly();
}

std::string TSend::ReceiptNotice() const {
    return backend_ ? backend_->ReceiptNotice() : std::string();
}

void TSend::Connect() {
    // Repeated calls keep the existing backend; the factory runs again only after Disconnect, or
    // if it returned nothing before.
    if (!backend_) backend_ = factory_();
}

void TSend::Disconnect() {
    // Does nothing when there is no backend. A later operation builds a new one, and Connect does
    // not hand it the receipt sink set on the old one.
    backend_.reset();
}

gateway::SmsBackend& TSend::DefaultInterface() {
    Connect();
    // Reached when the factory returned no backend; exceptions thrown by the factory itself pass
    // through unchanged.
    if (!backend_) throw GatewayError(kNotConnected);
    return *backend_;
}

}  // namespace sendrik
