#pragma once

#include <functional>
#include <memory>

#include "sendrik/gateway/sms_backend.h"
#include "sendrik/sms_gateway.h"

namespace sendrik {

// The sender's SMS server component. It holds at most one backend, created on
// the first call (or by Connect) and released by Disconnect or destruction.
// Texts are converted from the system code page to UTF-16 here.
class TSend : public SmsGateway {
  public:
    using BackendFactory = std::function<std::unique_ptr<gateway::SmsBackend>()>;

    explicit TSend(BackendFactory factory = gateway::createDefaultBackend);
    ~TSend() override;
    TSend(const TSend&) = delete;
    TSend& operator=(const TSend&) = delete;

    std::int32_t ConnectToServer(const std::string& address, std::int32_t port) override;
    std::string ConnectFailure() const override;
    std::string ConnectWarning() const override;
    std::int16_t SendSMS(const std::string& digits2, const std::string& message,
                         const std::string& digits3) override;
    std::int32_t Window() override;
    void Submit(std::uint64_t ticket, const std::string& digits2, const std::string& message,
                const std::string& digits3) override;
    SubmitAnswer NextAnswer() override;
    bool AnswerWaiting() override;
    void SendHandedOver() override;
    ThrottleCounts Throttling() const override;
    TReceiptSettings Receipts() const override;
    void SetReceiptSink(IReceiptSink* sink) override;
    void ListenForReceipts(std::chrono::steady_clock::time_point until) override;
    void ReceiveOnly() override;
    std::string ReceiptNotice() const override;

    // Creates the backend when none is held; a factory error propagates.
    void Connect();
    // Releases the backend; an SMPP session unbinds.
    void Disconnect();
    // The held backend, connecting first when none is held. Throws
    // GatewayError with the component's assertion text when Connect leaves
    // none.
    gateway::SmsBackend& DefaultInterface();

  private:
    BackendFactory factory_;
    std::unique_ptr<gateway::SmsBackend> backend_;
};

}  // namespace sendrik
