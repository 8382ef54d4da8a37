// The gateway over TLS against our own SMSC simulator serving TLS, with
// certificates made by the test: good runs and every way the handshake can
// fail, each reported with its reason and without a message sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "child_process.h"
#include "sendrik/gateway/smpp_backend.h"
#include "sendrik/gateway/tsend.h"
#include "test_certificates.h"
#include "test_support/temp_dir.h"

namespace {

using gateway_test::ChildProcess;
using gateway_test::Issue;
using gateway_test::TestAuthority;
using sendrik::ConnectOutcome;
using sendrik::GatewayNotice;
using sendrik::GatewayNoticeKind;
using sendrik::ISmsGateway;
using sendrik::TSend;
using sendrik::gateway::GatewaySettings;
using sendrik::gateway::SmppBackend;
using testing::HasSubstr;

// What the simulator serves.
enum class Served { Good, Stranger, WrongName, Expired, Plain };

// A test changes settings_ first, starts the simulator with serve(), and then connects through
// makeSend(). The backend gets its settings when TSend asks for one, so changes made before
// connecting take effect. port_ has a meaning only after serve().
class TlsWithSimulator : public testing::Test {
  protected:
    TlsWithSimulator()
        : authority_(dir_.path(), "test-ca"),
          stranger_(dir_.path(), "stranger-ca"),
          good_(authority_.issue("server", Issue{{"localhost", "127.0.0.1"}})),
          client_(authority_.issue("client", Issue{{"sendrik-client"}})) {
        settings_.systemId = "sendrik";
        settings_.password = "s3cret";
        settings_.tls.enabled = true;
        // The test's own authority is the one to trust; the stranger's never is, so its
        // certificates must fail.
        settings_.tls.caFile = authority_.certFile();
    }

    // Starts the simulator with a record file in the test's folder. When it asks for client
    // certificates, it accepts those of the same authority that issued its own.
    void serve(Served served, bool askForClientCertificate = false) {
        std::vector<std::string> argv = {SMSC_SIMULATOR_PATH, "--record",
                                         (dir_ / "accepted.tsv").string()};
        if (served != Served::Plain) {
            const auto files = serverFiles(served);
            argv.insert(argv.end(), {"--tls-cert", files.cert, "--tls-key", files.key});
        }
        if (askForClientCertificate)
            argv.insert(argv.end(), {"--tls-client-ca", authority_.certFile()});
        simulator_ = std::make_unique<ChildProcess>(argv);
        // No port is passed, so it has to be asked for once the process listens.
        port_ = simulator_->listeningPort();
    }

    // Each bad certificate has one defect only, so that the reason reported can be no other: the
    // stranger's has the right names, the wrong name comes from the trusted authority. Plain never
    // gets here, as serve() asks for no files then.
    gateway_test::CertificateFiles serverFiles(Served served) {
        switch (served) {
            case Served::Stranger:
                return stranger_.issue("stranger", Issue{{"localhost", "127.0.0.1"}});
            case Served::WrongName:
                return authority_.issue("wrong-name", Issue{{"smsc.example"}});
            case Served::Expired:
                // Valid from two hours ago until one hour ago.
                return authority_.issue("expired", Issue{{"localhost", "127.0.0.1"}, -7200, -3600});
            default:
                return good_;
        }
    }

    TSend makeSend() {
        // Captures the fixture, not a copy of the settings, so the component must not outlive the
        // test.
        return TSend([this] { return std::make_unique<SmppBackend>(settings_); });
    }

    std::string recorded() const { return dir_.read("accepted.tsv"); }

    // The order of the members matters: the folder exists before the authorities write into it,
    // the authorities before they issue good_ and client_, and the simulator is gone before the
    // folder is removed.
    test_support::TempDir dir_;
    TestAuthority authority_;
    TestAuthority stranger_;
    gateway_test::CertificateFiles good_;
    gateway_test::CertificateFiles client_;
    GatewaySettings settings_;
    std::unique_ptr<ChildProcess> simulator_;
    int port_ = 0;
};

TEST_F(TlsWithSimulator, sends_and_records_as_a_plain_run) {
    serve(Served::Good);
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    const ConnectOutcome connected = send.ConnectToServer("127.0.0.1", port_);
    ASSERT_TRUE(connected.Connected) << connected.Reason;
    EXPECT_TRUE(connected.Warnings.empty());
    EXPECT_EQ(send.SendSMS("01012345678", "Hello over TLS", "0212345678"), 0);
    EXPECT_EQ(send.SendSMS("01055556666", "안녕하세요", "0212345678"), 0);
    component.Disconnect();
    // The columns are destination, source, data coding and text. Latin text goes out with coding
    // 0, Korean with 8.
    EXPECT_EQ(recorded(),
              "01012345678\t0212345678\t0\tHello over TLS\n"
              "01055556666\t0212345678\t8\t안녕하세요\n");
}

TEST_F(TlsWithSimulator, window_of_32_gets_every_answer) {
    settings_.window = 32;
    serve(Served::Good);
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    const ConnectOutcome connected = send.ConnectToServer("localhost", port_);
    ASSERT_TRUE(connected.Connected) << connected.Reason;
    constexpr std::uint64_t kCount = 500;
    std::uint64_t answered = 0;
    std::uint64_t accepted = 0;
    auto takeAnswer = [&] {
        // Answers may come in any order, so only their number and result are counted, not their
        // tickets.
        accepted += send.NextAnswer().Result == 0 ? 1 : 0;
        ++answered;
    };
    for (std::uint64_t ticket = 0; ticket < kCount; ++ticket) {
        // ticket - answered is the number outstanding. At ticket 32 with no answer taken it is 32,
        // so one is taken before the 33rd submit; from then on each submit first waits for an
        // answer. answered never passes ticket, so the difference cannot wrap.
        if (ticket - answered == 32) takeAnswer();
        send.Submit(ticket, "0101" + std::to_string(ticket), "window", "02");
    }
    while (answered < kCount) takeAnswer();
    EXPECT_EQ(accepted, kCount);
    component.Disconnect();
    const std::string lines = recorded();
    // One line per message: none was lost and none was sent twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), static_cast<long>(kCount));
}

TEST_F(TlsWithSimulator, server_name_is_checked_instead_of_the_address) {
    serve(Served::Good);
    // The certificate holds both names. The proof that the name takes the place of the address is
    // the wrong_server_name row below, where the address alone would have passed.
    settings_.tls.serverName = "localhost";
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    const ConnectOutcome connected = send.ConnectToServer("127.0.0.1", port_);
    EXPECT_TRUE(connected.Connected) << connected.Reason;
}

TEST_F(TlsWithSimulator, client_certificate_is_presented_when_asked_for) {
    // The simulator now demands a certificate from the trusted authority; the
    // client_certificate_missing row shows the same server turning away a client without one.
    serve(Served::Good, true);
    settings_.tls.certFile = client_.cert;
    settings_.tls.keyFile = client_.key;
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    const ConnectOutcome connected = send.ConnectToServer("127.0.0.1", port_);
    ASSERT_TRUE(connected.Connected) << connected.Reason;
    EXPECT_EQ(send.SendSMS("01012345678", "with a client certificate", "02"), 0);
    component.Disconnect();
    EXPECT_EQ(recorded(), "01012345678\t02\t0\twith a client certificate\n");
}

TEST_F(TlsWithSimulator, unchecked_peer_connects_and_says_so) {
    serve(Served::Stranger);
    settings_.tls.verifyPeer = false;
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    const ConnectOutcome connected = send.ConnectToServer("127.0.0.1", port_);
    ASSERT_TRUE(connected.Connected) << connected.Reason;
    // Compares the whole list, so exactly this one notice must come with the connection.
    EXPECT_EQ(connected.Warnings,
              (std::vector<GatewayNotice>{{GatewayNoticeKind::PeerNotVerified, 1, {}, 0, 0}}));
}

// A row is a server, a change to good client settings, and a part of the reason the user should
// read.
struct Failure {
    const char* name;
    Served served;
    bool askForClientCertificate;
    // A plain function pointer, so a row's lambda cannot capture and gets the settings as an
    // argument.
    void (*adjust)(GatewaySettings&, const TlsWithSimulator&);
    const char* reason;
};

class TlsFailure : public TlsWithSimulator, public testing::WithParamInterface<Failure> {};

TEST_P(TlsFailure, is_not_connected_says_why_and_sends_nothing) {
    const Failure& c = GetParam();
    serve(c.served, c.askForClientCertificate);
    // Has to come before the connect, as the backend takes its settings then.
    c.adjust(settings_, *this);
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    const ConnectOutcome connected = send.ConnectToServer("127.0.0.1", port_);
    EXPECT_FALSE(connected.Connected);
    EXPECT_THAT(connected.Reason, HasSubstr(c.reason));
    // The reason is shown to people, so the password must not appear in it.
    EXPECT_THAT(connected.Reason, testing::Not(HasSubstr("s3cret")));
    EXPECT_ANY_THROW(send.SendSMS("01012345678", "never", "02"));
    // A failed handshake must not fall back to sending in the clear, so the record stays empty.
    EXPECT_EQ(recorded(), "");
}

// For the rows where the server's side alone causes the failure.
void keep(GatewaySettings&, const TlsWithSimulator&) {}

INSTANTIATE_TEST_SUITE_P(
    Handshakes, TlsFailure,
    testing::Values(
        Failure{"unknown_authority", Served::Stranger, false, keep,
                "unknown certificate authority"},
        Failure{"wrong_name", Served::WrongName, false, keep, "certificate is not for 127.0.0.1"},
        Failure{
            "wrong_server_name", Served::Good, false,
            [](GatewaySettings& s, const TlsWithSimulator&) { s.tls.serverName = "smsc.example"; },
            "certificate is not for smsc.example"},
        Failure{"expired", Served::Expired, false, keep, "certificate has expired"},
        Failure{"plain_server_on_a_tls_setting", Served::Plain, false, keep,
                "plain SMPP port? then set tls = off"},
        Failure{"tls_server_on_a_plain_setting", Served::Good, false,
                [](GatewaySettings& s, const TlsWithSimulator&) { s.tls.enabled = false; },
                "if it serves SMPP over TLS, set tls = on"},
        Failure{"client_certificate_missing", Served::Good, true, keep, "certificate required"},
        Failure{"system_authorities_do_not_know_ours", Served::Good, false,
                [](GatewaySettings& s, const TlsWithSimulator&) { s.tls.caFile.clear(); },
                "unknown certificate authority"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TlsWithSimulator, client_key_readable_by_others_is_refused) {
    serve(Served::Good, true);
    // Adds one bit and keeps the owner's. Everything else is as in the test where the client
    // certificate is accepted, so only the group's read right can be the cause. The key belongs to
    // this test's own folder.
    std::filesystem::permissions(client_.key, std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    settings_.tls.certFile = client_.cert;
    settings_.tls.keyFile = client_.key;
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    const ConnectOutcome connected = send.ConnectToServer("127.0.0.1", port_);
    EXPECT_FALSE(connected.Connected);
    EXPECT_THAT(connected.Reason, HasSubstr("can be read by other users"));
}

// A server that takes the connection (the kernel completes it) and never
// says a word.
class SilentListener {
  public:
    SilentListener() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose, and getsockname reads the choice back.
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // From here on the kernel completes connections by itself, up to the backlog, though
        // accept is never called.
        listen(fd_, 4);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(fd_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }
    // Lent for accepting; the listener still owns and closes it.
    int fd() const { return fd_; }

  private:
    int fd_;
    int port_ = 0;
};

TEST_F(TlsWithSimulator, stalled_handshake_ends_at_the_connect_timeout) {
    SilentListener silent;
    // The TCP connection succeeds at once, so what runs out here is the wait for the server's part
    // of the handshake. The timeout has to cover that as well.
    settings_.connectTimeout = std::chrono::milliseconds(300);
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    const ConnectOutcome connected = send.ConnectToServer("127.0.0.1", silent.port());
    EXPECT_FALSE(connected.Connected);
    EXPECT_THAT(connected.Reason, HasSubstr("sent no handshake within connect_timeout_ms"));
}

// A plain server that resets the connection at the first octets it reads, as
// some SMPP servers do at a ClientHello they cannot parse.
class ResettingListener {
  public:
    // listener_ is declared before thread_, so it is already listening when the thread starts.
    ResettingListener() : thread_([this] { resetFirstConnection(); }) {}
    // The thread waits in accept until a client comes, so a test that makes this listener has to
    // connect to it.
    ~ResettingListener() { thread_.join(); }
    ResettingListener(const ResettingListener&) = delete;
    ResettingListener& operator=(const ResettingListener&) = delete;
    int port() const { return listener_.port(); }

  private:
    void resetFirstConnection() {
        const int connection = accept(listener_.fd(), nullptr, nullptr);
        if (connection < 0) return;
        char octets[512];
        (void)recv(connection, octets, sizeof octets, 0);
        const linger abort{1, 0};  // close with RST instead of FIN
        // Must be set before the close: a linger time of 0 makes it drop the connection at once,
        // and the client sees a reset in the middle of its handshake.
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        close(connection);
    }

    SilentListener listener_;
    std::thread thread_;
};

TEST_F(TlsWithSimulator, plain_server_resetting_at_the_client_hello_is_a_failed_handshake) {
    ResettingListener plain;
    TSend component = makeSend();
    ISmsGateway& send = component.DefaultInterface();
    const ConnectOutcome connected = send.ConnectToServer("127.0.0.1", plain.port());
    EXPECT_FALSE(connected.Connected);
    EXPECT_THAT(connected.Reason, HasSubstr("TLS: the handshake failed: "));
    // A reset tells nothing of its cause, so the reason has to carry the hint that the port may be
    // a plain one.
    EXPECT_THAT(connected.Reason, HasSubstr("set tls = off"));
}

}  // namespace
