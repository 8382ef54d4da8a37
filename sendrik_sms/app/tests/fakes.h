#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "form_events.h"
#include "message_boxes.h"
#include "sendrik/progress_display.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::testing_support {

// Remembers every box instead of showing it.
class RecordingBoxes : public IMessageBoxes {
  public:
    std::vector<std::pair<std::string, bool>> Informed;  // text, closed at once
    std::vector<std::string> Errors;

    void Inform(const std::string& text, bool endRequested) override {
        Informed.emplace_back(text, endRequested);
    }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
};

// A server that answers as told: a connect result, a refusal code for one
// number, and a lost connection at the n-th message.
class ScriptedGateway : public ISmsGateway {
  public:
    bool ConnectAnswer = true;
    bool ConnectFails = false;
    std::string RefusedNumber;
    std::int16_t RefusalCode = -3;
    int DropAtCall = 0;             // 1-based; 0 never
    std::string FailureReason;      // why a connect did not connect
    std::vector<std::string> Sent;  // digits2 of every call that reached the server

    ConnectOutcome ConnectToServer(const std::string&, std::int32_t) override {
        if (ConnectFails) throw GatewayError("connection refused by 127.0.0.1:1");
        return {ConnectAnswer, ConnectAnswer ? std::string() : FailureReason, {}};
    }
    std::int16_t SendSMS(const std::string& digits2, const std::string&,
                         const std::string&) override {
        if (DropAtCall != 0 && static_cast<int>(Sent.size()) + 1 == DropAtCall)
            throw GatewayError("connection to the SMS server lost");
        Sent.push_back(digits2);
        return digits2 == RefusedNumber ? RefusalCode : 0;
    }
};

// The program's access to a gateway the test holds.
inline std::function<ISmsGateway&()> AccessTo(ISmsGateway& gateway) {
    return [&gateway]() -> ISmsGateway& { return gateway; };
}

// Records the events in order and runs a test's body as the send run.
class RecordingEvents : public IFormEvents {
  public:
    std::vector<std::string> Calls;
    std::function<void(IProgressDisplay&)> Run = [](IProgressDisplay&) {};

    void FormCreate() override { Calls.push_back("create"); }
    void FormShow(IProgressDisplay&) override { Calls.push_back("show"); }
    void FormPaint(IProgressDisplay& display) override {
        Calls.push_back("paint");
        Run(display);
    }
    void FormClose() override { Calls.push_back("close"); }
    void FormDestroy() override { Calls.push_back("destroy"); }
};

// The events of a window's whole life, as RecordingEvents names them.
inline const std::vector<std::string> WindowLifeCycle = {"create", "show", "paint", "close",
                                                         "destroy"};

// A window that shows nothing but keeps the last state of each control.
class LastStateDisplay : public IProgressDisplay {
  public:
    std::string Total, TotalSend, SuccSend;
    std::int32_t Maximum = 100, TotalPosition = 0, SuccessPosition = 0;

    void SetTotalCaption(std::string_view caption) override { Total = caption; }
    void SetTotalSendCaption(std::string_view caption) override { TotalSend = caption; }
    void SetSuccSendCaption(std::string_view caption) override { SuccSend = caption; }
    void SetProgressMaximum(std::int32_t maximum) override { Maximum = maximum; }
    void SetTotalPosition(std::int32_t position) override { TotalPosition = position; }
    void SetSuccessPosition(std::int32_t position) override { SuccessPosition = position; }
};

}  // namespace sendrik::testing_support
