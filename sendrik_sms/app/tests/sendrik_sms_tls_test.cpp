// SendrikSMS over TLS against the SMSC simulator serving TLS, with
// certificates made by the test: a TLS run logs as a plain one, each failed
// handshake is told in the box line with exit code 2, and a session lost
// mid-window is resumed without sending anything twice.
#include <gtest/gtest.h>

#include <set>

#include "processes.h"
#include "test_certificates.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using gateway_test::CertificateFiles;
using gateway_test::Issue;
using gateway_test::TestAuthority;
using test_support::TempDir;
using testing_support::ProgramResult;
using testing_support::RunSender;
using testing_support::Simulator;

// The tests append the expected reason straight after the slash, so a match also proves that the
// reason belongs to this line and did not come from elsewhere in the error output.
const std::string NotConnectedLine = "SendrikSMS: SMS Server와 연결이 되지 않았습니다. / ";

// The lines of a log with their time stamps ("20090314-15:09:26.535 ===> ") cut off.
std::vector<std::string> Unstamped(const std::string& log) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // The stamp with its arrow is 27 characters: 21 for date and time, then a space, the arrow of
    // four and another space. Taking the smaller of from + 27 and at turns a line shorter than
    // that into an empty string instead of reading on into the next line. Text after the last CR
    // LF is dropped.
    for (std::size_t at; (at = log.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(log.substr(std::min(from + 27, at), at - std::min(from + 27, at)));
    return lines;
}

class SenderOverTls : public testing::Test {
  protected:
    SenderOverTls()
        : authority(dir.path(), "test-ca"),
          server(authority.issue("server", Issue{{"localhost", "127.0.0.1"}})) {}

    QStringList Served(const CertificateFiles& files) const {
        return {"--tls-cert", QString::fromStdString(files.cert), "--tls-key",
                QString::fromStdString(files.key)};
    }
    // Names the fixture's own authority as the one to trust. That is why a certificate from a
    // second TestAuthority fails as unknown, while one issued by this authority can fail only on
    // its name or its dates.
    QStringList TlsOn() const {
        return {"SENDRIK_SMPP_TLS=on",
                "SENDRIK_SMPP_TLS_CA_FILE=" + QString::fromStdString(authority.certFile())};
    }
    static QStringList At(const Simulator& simulator) {
        return {"127.0.0.1", QString::number(simulator.Port())};
    }

    // The order of these three members matters: C++ initialises them as declared, the authority
    // needs the folder's path, and the server certificate is issued by the authority.
    TempDir dir;
    TestAuthority authority;
    CertificateFiles server;
};

TEST_F(SenderOverTls, logs_exactly_as_a_plain_run) {
    const std::string list = testing_support::LongList(40);
    // Indexed by the bool tls: logs[0] collects the plain run and logs[1] the TLS run.
    std::vector<std::string> logs[2];
    for (const bool tls : {false, true}) {
        // A folder for each run keeps the second run from finding the first one's logs and
        // accepted.txt. The certificates stay in the fixture's folder, which both runs share.
        TempDir run;
        run.write("sms.txt", list);
        // The rule makes the simulator refuse a single number with 69. With one refusal among 40
        // entries the sender exits with 1 and 39 lines are accepted, so the comparison covers the
        // ERROR log as well as the SUCCESS log.
        Simulator simulator(run.path() / "accepted.txt", {"01010000007=69"},
                            tls ? Served(server) : QStringList{});
        const ProgramResult result =
            RunSender(run.path(), At(simulator), tls ? TlsOn() : QStringList{});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(result.err.find("SendrikSMS:"), std::string::npos) << result.err;
        for (const char* log : {"TOTAL", "SUCCESS", "ERROR"}) {
            // The three logs are joined in the same order for both runs, so one comparison at the
            // end covers them all. The stamps have to go first, since they differ from run to run.
            const auto lines = Unstamped(run.read(std::string("LOG/sms.txt.") + log + ".Log"));
            logs[tls].insert(logs[tls].end(), lines.begin(), lines.end());
        }
        const std::string accepted = run.read("accepted.txt");
        EXPECT_EQ(std::count(accepted.begin(), accepted.end(), '\n'), 39);  // one refused
    }
    EXPECT_EQ(logs[true], logs[false]);
}

TEST_F(SenderOverTls, unchecked_server_is_said_in_the_total_log) {
    TestAuthority stranger(dir.path(), "stranger-ca");
    // The certificate comes from an authority the sender is never told about, so the run can
    // succeed only because checking is switched off.
    Simulator simulator(dir.path() / "accepted.txt", {},
                        Served(stranger.issue("stranger", Issue{{"127.0.0.1"}})));
    dir.write("sms.txt", testing_support::LongList(3));
    const ProgramResult result = RunSender(
        dir.path(), At(simulator), {"SENDRIK_SMPP_TLS=on", "SENDRIK_SMPP_TLS_VERIFY_PEER=off"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> total = Unstamped(dir.read("LOG/sms.txt.TOTAL.Log"));
    // Compares whole lines, so the notice must stand alone after its stamp, and it must be written
    // exactly once.
    EXPECT_EQ(std::count(total.begin(), total.end(),
                         "TLS: 서버 인증서를 확인하지 않았습니다 (tls_verify_peer = off)"),
              1);
}

struct HandshakeFailure {
    const char* name;
    // Selects what the simulator serves. Plain has no branch in the test: the options stay empty
    // and the simulator runs without TLS.
    enum { Stranger, WrongName, Expired, Plain, Good } served;
    bool tlsSetting;
    // Matched as the beginning of the reason, so a case may give only the part that is certain, as
    // the plain server case does.
    const char* reason;
};

class SenderTlsFailure : public SenderOverTls,
                         public testing::WithParamInterface<HandshakeFailure> {};

TEST_P(SenderTlsFailure, tells_which_and_sends_nothing) {
    const HandshakeFailure& c = GetParam();
    TestAuthority stranger(dir.path(), "stranger-ca");
    QStringList options;
    if (c.served == HandshakeFailure::Stranger) {
        options = Served(stranger.issue("stranger", Issue{{"127.0.0.1"}}));
    } else if (c.served == HandshakeFailure::WrongName) {
        // Issued by the trusted authority and within its dates, so the name is the only thing left
        // to fail.
        options = Served(authority.issue("wrong-name", Issue{{"smsc.example"}}));
    } else if (c.served == HandshakeFailure::Expired) {
        // Both time values are negative, which puts the whole validity in the past. Issuer and
        // address are right, so the expiry alone causes the failure.
        options = Served(authority.issue("expired", Issue{{"127.0.0.1"}, -7200, -3600}));
    } else if (c.served == HandshakeFailure::Good) {
        options = Served(server);
    }
    Simulator simulator(dir.path() / "accepted.txt", {}, options);
    dir.write("sms.txt", testing_support::LongList(3));
    const ProgramResult result =
        RunSender(dir.path(), At(simulator), c.tlsSetting ? TlsOn() : QStringList{});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // Searches rather than compares, because the error output may hold more than this line.
    EXPECT_NE(result.err.find(NotConnectedLine + c.reason), std::string::npos) << result.err;
    EXPECT_EQ(dir.read("accepted.txt"), "");
}

// The lambda turns each case's name into the end of the test's name, so names must be unique and
// made of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, SenderTlsFailure,
    testing::Values(
        HandshakeFailure{"UnknownAuthority", HandshakeFailure::Stranger, true,
                         "TLS: the server's certificate is issued by an unknown certificate "
                         "authority"},
        HandshakeFailure{"WrongName", HandshakeFailure::WrongName, true,
                         "TLS: the server's certificate is not for 127.0.0.1"},
        HandshakeFailure{"Expired", HandshakeFailure::Expired, true,
                         "TLS: the server's certificate has expired"},
        HandshakeFailure{"PlainServerOnATlsSetting", HandshakeFailure::Plain, true,
                         "TLS: the server"},
        HandshakeFailure{"TlsServerOnAPlainSetting", HandshakeFailure::Good, false,
                         "the SMS server closed the connection without an answer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SenderOverTls, session_lost_mid_window_is_resumed_with_nothing_twice) {
    constexpr int Entries = 3000;
    dir.write("sms.txt", testing_support::LongList(Entries));
    // The delay keeps submits unanswered for a while, so that the kill finds some of them in
    // flight.
    const QStringList options = Served(server) + QStringList{"--latency-ms", "2"};
    // With reconnecting off, the lost session ends the first run with exit code 4, and the
    // resuming is left to a second run.
    const QStringList window =
        TlsOn() + QStringList{"SENDRIK_SMPP_WINDOW=32", "SENDRIK_SMPP_RECONNECT=off"};
    {
        // The block ends the first simulator and its sender before the second pair starts on the
        // same accepted.txt. The checks below need that file to hold the lines of both simulators.
        Simulator first(dir.path() / "accepted.txt", {}, options);
        QProcess sender;
        testing_support::StartSender(sender, dir.path(), At(first), window);
        // Waiting for 100 of the 3000 entries puts the kill in the middle of the list, with a
        // session already at work.
        ASSERT_TRUE(testing_support::WaitForLines(dir, "accepted.txt", 100));
        first.Kill();
        EXPECT_EQ(testing_support::WaitForSender(sender).exitCode, 4);
    }
    Simulator second(dir.path() / "accepted.txt", {}, options);
    const ProgramResult resumed =
        RunSender(dir.path(), QStringList{"--resume"} + At(second), window);

    // A multiset keeps duplicates, which a set would hide from the check for numbers that arrived
    // twice.
    std::multiset<std::string> reached;
    const std::string accepted = dir.read("accepted.txt");
    // The first 11 characters of an accepted line are the number: 010 and eight digits.
    for (std::size_t from = 0, at; (at = accepted.find('\n', from)) != std::string::npos;
         from = at + 1)
        reached.insert(accepted.substr(from, 11));
    const std::string uncertain = dir.read("LOG/sms.txt.UNCERTAIN.Log");
    // Messages in flight when the session broke may have reached the SMSC:
    // they are not sent again but listed, and count as not accepted.
    EXPECT_EQ(resumed.exitCode, uncertain.empty() ? 0 : 1) << resumed.err;
    for (int i = 0; i < Entries; ++i) {
        // For i = 5 this gives 01010000005. A number may stand in both places, when the message
        // arrived but its answer was lost; what must not happen is arriving twice or being found
        // in neither.
        const std::string number = "010" + std::to_string(10000000 + i);
        EXPECT_LE(reached.count(number), 1u) << number << " reached the server twice";
        EXPECT_TRUE(reached.count(number) == 1 || uncertain.find(number) != std::string::npos)
            << number << " neither reached the server nor stands in the uncertain log";
    }
}

}  // namespace
}  // namespace sendrik
