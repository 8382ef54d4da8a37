// TSend over the SMPP backend against our own SMSC simulator, end to end.
#include <gtest/gtest.h>

#include "child_process.h"
#include "sendrik/gateway/smpp_backend.h"
#include "sendrik/gateway/tsend.h"
#include "test_support/temp_dir.h"

namespace {

using gateway_test::ChildProcess;
using sendrik::ConnectOutcome;
using sendrik::GatewayError;
using sendrik::GatewayNotice;
using sendrik::GatewayNoticeKind;
using sendrik::ISmsGateway;
using sendrik::TSend;
using sendrik::gateway::GatewaySettings;
using sendrik::gateway::SmppBackend;
using sendrik::gateway::TextCoding;

constexpr const char* kRefusedDestination = "01099999999";
// Has to match the status given to the simulator with --refuse below.
constexpr std::int16_t kRefusal = 0x45;

// Pads with blanks up to the width and never cuts: max keeps a longer text whole. The width counts
// octets, so "Hello there" gets 69 blanks, while a Korean text in UTF-8, with three octets a
// syllable, gets fewer than its length on screen suggests.
std::string filled(std::string text, std::size_t width = 80) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

class TSendWithSimulator : public testing::Test {
  protected:
    // The simulator writes into dir_ and port_ is read from the simulator, so the members have to
    // stay in this order. Port 0 lets the system choose a free one.
    TSendWithSimulator()
        : simulator_(
              {SMSC_SIMULATOR_PATH, "--port", "0", "--record", (dir_ / "accepted.tsv").string(),
               "--system-id", "sendrik", "--refuse", std::string(kRefusedDestination) + "=0x45"},
              {{"SMSC_SIMULATOR_PASSWORD", "s3cret"}}),
          port_(simulator_.listeningPort()) {
        // The same login as the simulator was started with; the wrong password test changes only
        // this side.
        settings_.systemId = "sendrik";
        settings_.password = "s3cret";
        // One session's own behaviour; reconnecting has tests of its own.
        settings_.reconnect = false;
    }

    TSend makeSend() {
        // Reads settings_ when a backend is made, so a test changes them before it connects.
        return TSend([this] { return std::make_unique<SmppBackend>(settings_); });
    }

    std::string recorded() const { return dir_.read("accepted.tsv"); }

    test_support::TempDir dir_;
    ChildProcess simulator_;
    int port_;
    GatewaySettings settings_;
};

TEST_F(TSendWithSimulator, sends_accepted_and_refused_messages) {
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    ASSERT_TRUE(send.ConnectToServer("127.0.0.1", port_).Connected);
    EXPECT_EQ(send.SendSMS("01012345678", filled("Hello there"), "0212345678"), 0);
    // The SMSC's command_status comes back as the result and is no exception, and the session goes
    // on with the next message.
    EXPECT_EQ(send.SendSMS(kRefusedDestination, filled("not for you"), "0212345678"), kRefusal);
    EXPECT_EQ(send.SendSMS("01055556666", filled("안녕하세요 고객님"), "0212345678"), 0);
    // The refused message is missing, and the blanks added by filled() are gone from the texts.
    EXPECT_EQ(recorded(),
              "01012345678\t0212345678\t0\tHello there\n"
              "01055556666\t0212345678\t8\t안녕하세요 고객님\n");
}

TEST_F(TSendWithSimulator, korean_coding_arrives_as_ks_c_5601) {
    // With this setting the same kind of text goes out with data coding 14 instead of 8, and the
    // record shows it readable again.
    settings_.coding = TextCoding::Ksc5601;
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    ASSERT_TRUE(send.ConnectToServer("localhost", port_).Connected);
    EXPECT_EQ(send.SendSMS("01012345678", filled("(주)센드릭 알림: 내일 배송"), "15881234"), 0);
    EXPECT_EQ(recorded(), "01012345678\t15881234\t14\t(주)센드릭 알림: 내일 배송\n");
}

TEST_F(TSendWithSimulator, wrong_password_is_not_connected) {
    settings_.password = "wrong";
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    const ConnectOutcome connected = send.ConnectToServer("127.0.0.1", port_);
    EXPECT_FALSE(connected.Connected);
    // A refused bind is reported in the outcome, not thrown. Only a send without a session throws.
    EXPECT_EQ(connected.Reason, "the SMSC refused the bind (command_status 0x0E)");
    EXPECT_THROW(send.SendSMS("01012345678", "x", "0212345678"), GatewayError);
}

TEST_F(TSendWithSimulator, disconnect_unbinds_and_a_later_send_needs_a_new_connection) {
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    ASSERT_TRUE(send.ConnectToServer("127.0.0.1", port_).Connected);
    component.Disconnect();
    // Asked for again after the disconnect; the earlier reference is not used any more.
    ISmsGateway& fresh = component.DefaultInterface();
    EXPECT_THROW(fresh.SendSMS("01012345678", "x", "0212345678"), GatewayError);
    ASSERT_TRUE(fresh.ConnectToServer("127.0.0.1", port_).Connected);
    EXPECT_EQ(fresh.SendSMS("01012345678", "again", "0212345678"), 0);
    // Only the second message is there: the one that threw never reached the simulator.
    EXPECT_EQ(recorded(), "01012345678\t0212345678\t0\tagain\n");
}

TEST_F(TSendWithSimulator, refuses_locally_what_the_smsc_would_refuse) {
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    ASSERT_TRUE(send.ConnectToServer("127.0.0.1", port_).Connected);
    // An address may have 20 digits, as the SMPP field of 21 octets includes its closing zero.
    // With 21 digits the result is 11 for the destination and 10 for the source.
    EXPECT_EQ(send.SendSMS(std::string(21, '1'), "x", "0212345678"), 11);
    EXPECT_EQ(send.SendSMS("01012345678", "x", std::string(21, '2')), 10);
    EXPECT_EQ(send.SendSMS("", "x", "0212345678"), 11);  // the simulator's own refusal
    // The longest destination allowed, and an empty source, which is no error.
    EXPECT_EQ(send.SendSMS(std::string(20, '1'), "ok", ""), 0);
    EXPECT_EQ(recorded(), std::string(20, '1') + "\t\t0\tok\n");
}

TEST_F(TSendWithSimulator, unreachable_or_invalid_ports_are_not_connected) {
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    // Port 0 cannot be dialled and 70000 is above 65535. The name ends in .invalid, which is
    // reserved and never resolves. All three come back as an outcome and do not throw.
    EXPECT_FALSE(send.ConnectToServer("127.0.0.1", 0).Connected);
    EXPECT_FALSE(send.ConnectToServer("127.0.0.1", 70000).Connected);
    EXPECT_FALSE(send.ConnectToServer("no-such-host.invalid", port_).Connected);
}

TEST_F(TSendWithSimulator, simulator_stops_cleanly_on_sigterm) {
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    ASSERT_TRUE(send.ConnectToServer("127.0.0.1", port_).Connected);
    // stop() gives the exit status, so 0 means the simulator ended by itself in good order
    // although a client was still connected.
    EXPECT_EQ(simulator_.stop(), 0);
    // With reconnecting off, the lost session shows up as an error at the next send.
    EXPECT_THROW(send.SendSMS("01012345678", "late", "0212345678"), GatewayError);
}

}  // namespace
