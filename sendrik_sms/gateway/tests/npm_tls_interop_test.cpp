// The gateway over TLS against an independent peer: the npm smpp package's
// server started as a TLS server, with certificates made by the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "sendrik/gateway/smpp_backend.h"
#include "sendrik/gateway/tsend.h"
#include "test_certificates.h"
#include "test_support/temp_dir.h"

namespace {

using gateway_test::CertificateFiles;
using gateway_test::ChildProcess;
using gateway_test::Issue;
using gateway_test::TestAuthority;
using sendrik::ConnectOutcome;
using sendrik::GatewayError;
using sendrik::ISmsGateway;
using sendrik::TSend;
using sendrik::gateway::GatewaySettings;
using sendrik::gateway::SmppBackend;
using testing::HasSubstr;

class NpmTlsServer : public testing::Test {
  protected:
    // The server certificate covers both the name and the address, because the tests connect by
    // either one. The client trusts the test's own authority, so certificates issued by another
    // one must fail.
    NpmTlsServer()
        : authority_(dir_.path(), "test-ca"),
          good_(authority_.issue("server", Issue{{"localhost", "127.0.0.1"}})) {
        settings_.tls.enabled = true;
        settings_.tls.caFile = authority_.certFile();
    }

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(INTEROP_DIR "/node_modules/smpp"))
            << "the npm peers are missing: run scripts/setup.sh";
    }

    // `extra` goes into the behaviour's JSON after the TLS files, when served.
    void start(const CertificateFiles* served, const std::string& extra = "",
               bool askForClientCertificate = false) {
        std::string behaviour = "{";
        // A null certificate makes a plain server: no "tls" key is written, and with no extra the
        // behaviour is just "{}".
        if (served != nullptr) {
            behaviour += R"("tls":{"cert":")" + served->cert + R"(","key":")" + served->key + '"';
            if (askForClientCertificate) {
                // The authority that signed the server's certificate is also the one the server
                // accepts for clients.
                behaviour += R"(,"clientCa":")" + authority_.certFile() + '"';
            }
            behaviour += "}";
        }
        // The comma is needed only between the TLS object and the extra keys, as in
        // {"tls":{...},"dropOnSubmit":5}.
        behaviour += (extra.empty() || served == nullptr ? "" : ",") + extra + "}";
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{NODE_EXECUTABLE, INTEROP_DIR "/smpp_server.js", behaviour});
        port_ = server_->listeningPort();
        // The factory reads settings_ at the time it is called, so changes made after the
        // constructor still count if they come before the connection.
        send_ =
            std::make_unique<TSend>([this] { return std::make_unique<SmppBackend>(settings_); });
    }

    test_support::TempDir dir_;
    TestAuthority authority_;
    CertificateFiles good_;
    GatewaySettings settings_;
    std::unique_ptr<ChildProcess> server_;
    ISmsGateway& gateway() { return send_->DefaultInterface(); }
    std::unique_ptr<TSend> send_;
    int port_ = 0;
};

TEST_F(NpmTlsServer, binds_submits_and_unbinds_as_over_plain_tcp) {
    settings_.systemId = "sendrik";
    settings_.password = "pw123456";
    start(&good_, R"("systemId":"sendrik","password":"pw123456","refuse":{"01000000000":11})");
    const ConnectOutcome connected = gateway().ConnectToServer("127.0.0.1", port_);
    ASSERT_TRUE(connected.Connected) << connected.Reason;
    EXPECT_EQ(gateway().SendSMS("01012345678", "Meeting at 10", "0212345678"), 0);
    EXPECT_EQ(gateway().SendSMS("01000000000", "nobody", "0212345678"), 11);
    EXPECT_EQ(server_->readLine(),
              R"({"destination":"01012345678","source":"0212345678","dataCoding":0,)"
              R"("text":"Meeting at 10"})");
    send_->Disconnect();
    EXPECT_EQ(server_->readLine(), R"({"unbind":true})");
}

TEST_F(NpmTlsServer, client_certificate_is_presented_when_asked_for) {
    const CertificateFiles client = authority_.issue("client", Issue{{"sendrik-client"}});
    settings_.tls.certFile = client.cert;
    settings_.tls.keyFile = client.key;
    start(&good_, "", true);
    const ConnectOutcome connected = gateway().ConnectToServer("localhost", port_);
    ASSERT_TRUE(connected.Connected) << connected.Reason;
    EXPECT_EQ(gateway().SendSMS("0101", "certified", "02"), 0);
}

TEST_F(NpmTlsServer, server_dropping_the_session_mid_window_fails_with_a_clear_error) {
    settings_.window = 8;
    settings_.reconnect = false;
    start(&good_, R"("dropOnSubmit":5)");
    const ConnectOutcome connected = gateway().ConnectToServer("127.0.0.1", port_);
    ASSERT_TRUE(connected.Connected) << connected.Reason;
    try {
        for (std::uint64_t ticket = 0; ticket < 8; ++ticket) {
            gateway().Submit(ticket, "0101" + std::to_string(ticket), "in the window", "02");
        }
        for (int i = 0; i < 8; ++i) gateway().NextAnswer();
        FAIL() << "a dropped session must raise an error";
    } catch (const GatewayError& error) {
        EXPECT_THAT(error.what(), HasSubstr("connection"));
    }
    EXPECT_THROW(gateway().NextAnswer(), GatewayError);
}

// One failed handshake: what the server presents, whether the client is set to plain SMPP, and a
// part of the reason the user must see.
struct Failure {
    const char* name;
    enum { Stranger, WrongName, Expired, Plain, Good, AskForCertificate } served;
    bool plainSetting;
    const char* reason;
};

class NpmTlsFailure : public NpmTlsServer, public testing::WithParamInterface<Failure> {};

TEST_P(NpmTlsFailure, is_not_connected_says_why_and_sends_nothing) {
    const Failure& c = GetParam();
    TestAuthority stranger(dir_.path(), "stranger-ca");
    CertificateFiles served = good_;
    if (c.served == Failure::Stranger) {
        served = stranger.issue("stranger", Issue{{"localhost", "127.0.0.1"}});
    } else if (c.served == Failure::WrongName) {
        served = authority_.issue("wrong-name", Issue{{"smsc.example"}});
    } else if (c.served == Failure::Expired) {
        served = authority_.issue("expired", Issue{{"localhost", "127.0.0.1"}, -7200, -3600});
    }
    settings_.tls.enabled = !c.plainSetting;
    start(c.served == Failure::Plain ? nullptr : &served, "",
          c.served == Failure::AskForCertificate);
    const ConnectOutcome connected = gateway().ConnectToServer("127.0.0.1", port_);
    EXPECT_FALSE(connected.Connected);
    EXPECT_THAT(connected.Reason, HasSubstr(c.reason));
    EXPECT_THROW(gateway().SendSMS("0101", "never", "02"), GatewayError);
    server_->stop();
    EXPECT_THROW(server_->readLine(std::chrono::seconds(5)), std::exception)
        << "the server received a message";
}

// The two mismatch cases mirror each other: a TLS client on a plain port, and a plain client on a
// TLS port with a good certificate. Each message must point to the setting or port that is likely
// wrong.
INSTANTIATE_TEST_SUITE_P(
    Handshakes, NpmTlsFailure,
    testing::Values(
        Failure{"unknown_authority", Failure::Stranger, false, "unknown certificate authority"},
        Failure{"wrong_name", Failure::WrongName, false, "certificate is not for 127.0.0.1"},
        Failure{"expired", Failure::Expired, false, "certificate has expired"},
        Failure{"plain_server_on_a_tls_setting", Failure::Plain, false, "plain SMPP port?"},
        Failure{"tls_server_on_a_plain_setting", Failure::Good, true,
                "if it serves SMPP over TLS, set tls = on"},
        Failure{"client_certificate_missing", Failure::AskForCertificate, false,
                "certificate required"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
