#pragma once

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "doubles.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::testing {

// A gateway with a window that answers out of order: it holds submits until
// the window is full (or NextAnswer finds no more coming) and then answers
// the newest first. Results come by destination; answersBeforeFailure
// answers are given before it throws as a lost connection would.
class WindowedGateway : public ISmsGateway {
  public:
    explicit WindowedGateway(std::int32_t window) : window_(window) {}

    ConnectOutcome ConnectToServer(const std::string&, std::int32_t) override {
        return {true, {}, {}};
    }
    std::int16_t SendSMS(const std::string&, const std::string&, const std::string&) override {
        ADD_FAILURE() << "a windowed run uses Submit";
        return 0;
    }
    std::int32_t Window() override { return window_; }
    void Submit(std::uint64_t ticket, const std::string& digits2, const std::string& message,
                const std::string& digits3) override {
        EXPECT_LT(held_.size(), static_cast<std::size_t>(window_)) << "window overrun";
        sent.push_back({digits2, message, digits3});
        const auto result = resultFor.find(digits2);
        const std::int16_t code = result == resultFor.end() ? std::int16_t{0} : result->second;
        const bool lost = uncertainFor.contains(digits2);
        held_.push_back(
            {ticket, code, givesMessageIds && code == 0 && !lost ? "id-" + digits2 : "", lost});
        if (--stopSignalAfterSubmits == 0) std::raise(SIGTERM);
    }
    SubmitAnswer NextAnswer() override {
        if (answersBeforeFailure-- == 0) throw GatewayError("connection lost");
        if (held_.empty()) throw GatewayError("no message waits for an answer");
        const SubmitAnswer answer = held_.back();
        held_.pop_back();
        return answer;
    }
    // With answersComeTogether every held answer counts as come, so the run
    // takes them all before it hands over the next batch.
    bool AnswerWaiting() override { return answersComeTogether && !held_.empty(); }

    std::map<std::string, std::int16_t> resultFor;
    // Destinations whose session is lost before they are answered.
    std::set<std::string> uncertainFor;
    bool answersComeTogether = false;
    // Accepted answers carry the message id "id-" and the destination.
    bool givesMessageIds = false;
    std::int64_t answersBeforeFailure = -1;
    // SIGTERM is raised once this many messages are handed over.
    std::int64_t stopSignalAfterSubmits = -1;
    std::vector<SentMessage> sent;

  private:
    std::int32_t window_;
    std::vector<SubmitAnswer> held_;
};

}  // namespace sendrik::testing
