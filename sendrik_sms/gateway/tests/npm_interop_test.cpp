// Our SMPP transmitter against an independent implementation: the npm smpp
// package as the server, started by each test on a free loopback port.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "child_process.h"
#include "sendrik/gateway/smpp_backend.h"
#include "sendrik/gateway/tsend.h"

namespace {

using gateway_test::ChildProcess;
using sendrik::ConnectOutcome;
using sendrik::GatewayError;
using sendrik::ISmsGateway;
using sendrik::TSend;
using sendrik::gateway::GatewaySettings;
using sendrik::gateway::SmppBackend;
using testing::HasSubstr;

// The line the server prints for a message, compared as text, so the order of the keys counts.
// Nothing is escaped: a text with a quote or a backslash would not give valid JSON. The source is
// the one sendTo uses.
std::string submitted(const std::string& destination, int dataCoding, const std::string& text) {
    return R"({"destination":")" + destination + R"(","source":"0212345678","dataCoding":)" +
           std::to_string(dataCoding) + R"(,"text":")" + text + R"("})";
}

class NpmSmppServer : public testing::Test {
  protected:
    // Failing here skips the test body, which would otherwise run without a server.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(INTEROP_DIR "/node_modules/smpp"))
            << "the npm peers are missing: run scripts/setup.sh";
    }

    // The behaviour is a JSON object handed to the server as its argument. listeningPort blocks
    // until the server has printed its port, so a test cannot connect too early. The factory reads
    // settings_ through this when it is called, so a test must fill in the settings before it
    // connects.
    void start(const std::string& behaviour) {
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{NODE_EXECUTABLE, INTEROP_DIR "/smpp_server.js", behaviour});
        port_ = server_->listeningPort();
        send_ =
            std::make_unique<TSend>([this] { return std::make_unique<SmppBackend>(settings_); });
    }

    std::int16_t sendTo(const std::string& destination, const std::string& message) {
        return gateway().SendSMS(destination, message, "0212345678");
    }

    GatewaySettings settings_;
    std::unique_ptr<ChildProcess> server_;
    ISmsGateway& gateway() { return send_->DefaultInterface(); }
    std::unique_ptr<TSend> send_;
    int port_ = 0;
};

TEST_F(NpmSmppServer, binds_and_submits_accepted_and_refused_messages) {
    settings_.systemId = "sendrik";
    settings_.password = "pw123456";
    start(R"({"systemId":"sendrik","password":"pw123456","refuse":{"01000000000":11}})");
    ASSERT_TRUE(gateway().ConnectToServer("127.0.0.1", port_).Connected);
    EXPECT_EQ(sendTo("01012345678", "Meeting at 10  "), 0);
    EXPECT_EQ(sendTo("01000000000", "nobody"), 11);
    EXPECT_EQ(server_->readLine(), submitted("01012345678", 0, "Meeting at 10"));
    send_->Disconnect();
    EXPECT_EQ(server_->readLine(), R"({"unbind":true})");
}

TEST_F(NpmSmppServer, window_matches_answers_that_come_out_of_order) {
    settings_.window = 4;
    start(R"({"delay":{"0101":300,"0102":150},"refuse":{"0103":69}})");
    ASSERT_TRUE(gateway().ConnectToServer("127.0.0.1", port_).Connected);
    ASSERT_EQ(gateway().Window(), 4);
    const std::vector<std::string> destinations = {"0101", "0102", "0103", "0104"};
    for (std::uint64_t ticket = 0; ticket < destinations.size(); ++ticket) {
        gateway().Submit(ticket, destinations[ticket], "hello", "0212345678");
    }
    std::vector<std::pair<std::uint64_t, std::int16_t>> answers;
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        const auto answer = gateway().NextAnswer();
        answers.emplace_back(answer.Ticket, answer.Result);
    }
    // The delayed ones come last, the longest delay after the shorter.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[2], (std::pair<std::uint64_t, std::int16_t>{1, 0}));
    EXPECT_EQ(answers[3], (std::pair<std::uint64_t, std::int16_t>{0, 0}));
    std::vector<std::pair<std::uint64_t, std::int16_t>> first(answers.begin(), answers.begin() + 2);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::pair<std::uint64_t, std::int16_t>>{{2, 69}, {3, 0}}));
}

// Four binds, each with its own window, share the messages: every one is
// answered once, under its own ticket.
TEST_F(NpmSmppServer, four_sessions_each_with_a_window_answer_every_message_once) {
    settings_.sessions = 4;
    settings_.window = 4;
    start(R"({"delay":{"0101":50},"refuse":{"0103":69}})");
    ASSERT_TRUE(gateway().ConnectToServer("127.0.0.1", port_).Connected);
    ASSERT_EQ(gateway().Window(), 16);
    constexpr std::uint64_t kMessages = 64;
    std::map<std::uint64_t, std::int16_t> answers;
    std::uint64_t ticket = 0;
    while (answers.size() < kMessages) {
        while (ticket < kMessages && ticket - answers.size() < 16) {
            gateway().Submit(ticket, "010" + std::to_string(ticket % 4 + 1), "hello", "02");
            ++ticket;
        }
        const auto answer = gateway().NextAnswer();
        EXPECT_TRUE(answers.emplace(answer.Ticket, answer.Result).second) << answer.Ticket;
    }
    for (const auto& [answered, result] : answers) {
        EXPECT_EQ(result, answered % 4 == 2 ? 69 : 0) << answered;
    }
    // The server prints what it accepted: the three destinations it takes, 16 times each.
    std::map<std::string, int> lines;
    for (std::uint64_t i = 0; i < kMessages / 4 * 3; ++i) ++lines[server_->readLine()];
    EXPECT_EQ(lines.size(), 3u);
    for (const auto& [line, times] : lines) EXPECT_EQ(times, 16) << line;
}

TEST_F(NpmSmppServer, wrong_credentials_are_not_connected) {
    settings_.systemId = "sendrik";
    settings_.password = "guess";
    start(R"({"systemId":"sendrik","password":"pw123456"})");
    EXPECT_FALSE(gateway().ConnectToServer("127.0.0.1", port_).Connected);
}

TEST_F(NpmSmppServer, korean_message_arrives_intact_as_ucs2) {
    start("{}");
    ASSERT_TRUE(gateway().ConnectToServer("127.0.0.1", port_).Connected);
    std::string message = "[센드릭] 주문하신 상품이 발송되었습니다.";
    message.resize(80, ' ');
    EXPECT_EQ(sendTo("01012345678", message), 0);
    EXPECT_EQ(server_->readLine(),
              submitted("01012345678", 8, "[센드릭] 주문하신 상품이 발송되었습니다."));
}

TEST_F(NpmSmppServer, text_longer_than_one_short_message_arrives_in_the_payload) {
    start("{}");
    ASSERT_TRUE(gateway().ConnectToServer("127.0.0.1", port_).Connected);
    // 71 UCS-2 characters: 142 octets, two more than one short message holds.
    std::string message = std::string(70, 'a') + "가";
    EXPECT_EQ(sendTo("01012345678", message), 0);
    EXPECT_EQ(server_->readLine(), submitted("01012345678", 8, message));
}

TEST_F(NpmSmppServer, server_dropping_the_connection_fails_the_send_with_a_clear_error) {
    settings_.reconnect = false;
    start(R"({"dropOnSubmit":2})");
    ASSERT_TRUE(gateway().ConnectToServer("127.0.0.1", port_).Connected);
    EXPECT_EQ(sendTo("01012345678", "first"), 0);
    try {
        sendTo("01012345678", "second");
        FAIL() << "a dropped connection must raise an error";
    } catch (const GatewayError& error) {
        EXPECT_THAT(error.what(), HasSubstr("closed the connection"));
    }
    EXPECT_THROW(sendTo("01012345678", "third"), GatewayError);
}

TEST_F(NpmSmppServer, server_that_never_answers_times_out) {
    settings_.responseTimeout = std::chrono::milliseconds(300);
    settings_.reconnect = false;
    start(R"({"silent":true})");
    ASSERT_TRUE(gateway().ConnectToServer("127.0.0.1", port_).Connected);
    try {
        sendTo("01012345678", "anyone there?");
        FAIL() << "a silent server must raise an error";
    } catch (const GatewayError& error) {
        EXPECT_THAT(error.what(),
                    HasSubstr("no response from the SMS server to submit_sm within 300 ms"));
    }
}

TEST_F(NpmSmppServer, server_that_never_answers_the_bind_is_not_connected) {
    settings_.responseTimeout = std::chrono::milliseconds(300);
    start(R"({"silentBind":true})");
    EXPECT_FALSE(gateway().ConnectToServer("127.0.0.1", port_).Connected);
    EXPECT_THROW(sendTo("01012345678", "x"), GatewayError);
}

}  // namespace
