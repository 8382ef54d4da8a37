#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sendrik/progress_display.h"
#include "sendrik/run_events.h"
#include "sendrik/sms_gateway.h"
#include "sendrik/sms_table.h"

namespace sendrik::testing {

// The table as an earlier load left it: `count` entries of an older list.
inline void FillFromEarlierList(SmsTable& table, std::int32_t count) {
    table.Clear();
    for (std::int32_t i = 0; i < count; ++i) {
        table.Add({"earlier", "0101", "02", "from an earlier list"});
    }
}

// Keeps what the window would show last, and how often the bars moved.
class RecordingDisplay : public IProgressDisplay {
  public:
    void SetTotalCaption(std::string_view caption) override { lblTotal = caption; }
    void SetTotalSendCaption(std::string_view caption) override { lblTotalSend = caption; }
    void SetSuccSendCaption(std::string_view caption) override { lblSuccSend = caption; }
    void SetProgressMaximum(std::int32_t maximum) override { progressMaximum = maximum; }
    void SetTotalPosition(std::int32_t position) override { totalPositions.push_back(position); }
    void SetSuccessPosition(std::int32_t position) override {
        successPositions.push_back(position);
    }

    std::string lblTotal = "lblTotal";
    std::string lblTotalSend = "lblTotalSend";
    std::string lblSuccSend = "lblSuccSend";
    std::int32_t progressMaximum = 100;
    std::vector<std::int32_t> totalPositions;
    std::vector<std::int32_t> successPositions;
};

// Keeps every event of the run, named, in the order they came.
class RecordingRunEvents : public IRunEvents {
  public:
    void ListLoading() override { names.push_back("loading"); }
    void EntryLoaded(std::int32_t loaded) override {
        names.push_back("loaded " + std::to_string(loaded));
    }
    void ListLoaded(std::int32_t entryCount) override {
        names.push_back("list of " + std::to_string(entryCount));
    }
    void EntryAnswered(const AnswerCounts& counts) override {
        answers.push_back(counts);
        names.push_back("answered " + std::to_string(counts.Answered) + "/" +
                        std::to_string(counts.Accepted) + "/" + std::to_string(counts.Uncertain));
    }
    void ReceiptsCounted(const ReceiptFigures& figures) override {
        names.push_back("receipts " + std::to_string(figures.Outstanding) + " outstanding");
    }
    void SessionLost(const GatewayNotice& notice) override {
        names.push_back("lost session " + std::to_string(notice.Session));
    }
    void Reconnecting(std::int32_t attempt, std::chrono::seconds nextIn) override {
        names.push_back("reconnecting " + std::to_string(attempt) + " in " +
                        std::to_string(nextIn.count()));
    }
    void SessionRegained(const GatewayNotice& notice) override {
        names.push_back("regained session " + std::to_string(notice.Session));
    }
    void GatewayNoticed(const GatewayNotice&, const std::string& entryText) override {
        names.push_back("notice " + entryText);
    }
    void SendingEnded() override { names.push_back("ended"); }

    std::vector<std::string> names;
    std::vector<AnswerCounts> answers;
};

struct SentMessage {
    std::string digits2;
    std::string message;
    std::string digits3;
    bool operator==(const SentMessage&) const = default;
};

// Answers each SendSMS with the next scripted result (0 once the script is
// used up) and records what it was handed. A result of kFail throws.
class ScriptedGateway : public ISmsGateway {
  public:
    static constexpr std::int32_t kFail = 100000;

    ConnectOutcome ConnectToServer(const std::string& address, std::int32_t port) override {
        connectedAddress = address;
        connectedPort = port;
        return {connected, {}, {}};
    }

    std::int16_t SendSMS(const std::string& digits2, const std::string& message,
                         const std::string& digits3) override {
        sent.push_back({digits2, message, digits3});
        const std::int32_t result = results.empty() ? 0 : results.front();
        if (!results.empty()) {
            results.pop_front();
        }
        if (result == kFail) {
            throw GatewayError("connection lost");
        }
        return static_cast<std::int16_t>(result);
    }

    bool connected = true;
    std::string connectedAddress;
    std::int32_t connectedPort = 0;
    std::deque<std::int32_t> results;
    std::vector<SentMessage> sent;
};

}  // namespace sendrik::testing
