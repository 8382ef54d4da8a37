#include "sendrik/gateway/schannel_transport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "linux_tls_peer.h"
#include "sendrik/gateway/transport_factory.h"
#include "sendrik/sms_gateway.h"
#include "wine_host.h"

namespace sendrik::gateway {
namespace {

using namespace std::chrono_literals;
using gateway_test::LinuxTlsPeer;
using gateway_test::runningUnderWine;

constexpr const char* kUnknownAuthority =
    "TLS: the server's certificate is issued by an unknown certificate authority (see "
    "tls_ca_file)";
constexpr const char* kPlainServerHint = " (is it a plain SMPP port? then set tls = off)";

// TLS 1.3 came to Schannel with Windows 11 and Server 2022.
bool schannelHasTls13() {
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto getVersion = reinterpret_cast<GetVersion>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    return getVersion != nullptr && getVersion(&version) == 0 && version.dwBuildNumber >= 20348;
}

// The peer is a Linux program, so these tests run where wine can start one; on Windows itself
// the same checks run against a real SMSC only.
class SchannelTransportTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (runningUnderWine()) peer_ = std::make_unique<LinuxTlsPeer>();
    }
    static void TearDownTestSuite() { peer_.reset(); }

    void SetUp() override {
        if (!peer_) GTEST_SKIP() << "the TLS peer is a Linux program, started through wine";
        settings_.tls.enabled = true;
        settings_.tls.caFile = peer_->file("ca.pem");
        settings_.tls.serverName = "localhost";
    }

    std::unique_ptr<ITransport> connect(const std::string& server,
                                        const std::string& host = "127.0.0.1") {
        return connectTransport(host, peer_->port(server), settings_);
    }

    // What connecting to the server fails with, or "connected".
    std::string failureOf(const std::string& server, const std::string& host = "127.0.0.1") {
        try {
            connect(server, host);
        } catch (const GatewayError& error) {
            return error.what();
        }
        return "connected";
    }

    // Files of the peer's folder for tls_cert_file and tls_key_file.
    void useClientCertificate(const std::string& certFile, const std::string& keyFile);

    static std::unique_ptr<LinuxTlsPeer> peer_;
    GatewaySettings settings_;
};

std::unique_ptr<LinuxTlsPeer> SchannelTransportTest::peer_;

// Reads until `count` octets came or the server ended the session.
std::vector<std::uint8_t> receiveSome(ITransport& transport, std::size_t count) {
    std::vector<std::uint8_t> received;
    std::vector<std::uint8_t> buffer(4096);
    while (received.size() < count) {
        const std::optional<std::size_t> got =
            transport.receive(buffer, std::chrono::steady_clock::now() + 10s);
        if (!got || *got == 0) break;
        received.insert(received.end(), buffer.begin(), buffer.begin() + *got);
    }
    return received;
}

void expectEchoed(ITransport& transport, std::size_t size) {
    std::vector<std::uint8_t> sent(size);
    for (std::size_t i = 0; i < size; ++i) sent[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    transport.send(sent, std::chrono::steady_clock::now() + 10s);
    EXPECT_EQ(receiveSome(transport, size), sent);
}

// More than one record's worth each way: Schannel's records are 16 KiB at most, and reads cut
// them anywhere.
TEST_F(SchannelTransportTest, octets_cross_in_several_records_and_come_back_whole) {
    const std::unique_ptr<ITransport> transport = connect("good");
    expectEchoed(*transport, 100000);
    expectEchoed(*transport, 1);
}

TEST_F(SchannelTransportTest, close_notify_of_the_server_ends_the_stream) {
    const std::unique_ptr<ITransport> transport = connect("good");
    const std::vector<std::uint8_t> bye = {'b', 'y', 'e'};
    transport->send(bye, std::chrono::steady_clock::now() + 10s);
    std::vector<std::uint8_t> buffer(64);
    EXPECT_EQ(transport->receive(buffer, std::chrono::steady_clock::now() + 10s),
              std::optional<std::size_t>(0));
}

TEST_F(SchannelTransportTest, address_connected_to_is_the_name_without_tls_server_name) {
    settings_.tls.serverName.clear();
    const std::unique_ptr<ITransport> transport = connect("named", "localhost");
    expectEchoed(*transport, 10);
}

TEST_F(SchannelTransportTest, chain_the_server_sends_through_an_intermediate_is_trusted) {
    const std::unique_ptr<ITransport> transport = connect("leaf_and_intermediate");
    expectEchoed(*transport, 10);
}

TEST_F(SchannelTransportTest, unchecked_peer_is_connected_whoever_issued_its_certificate) {
    settings_.tls.verifyPeer = false;
    settings_.tls.caFile = peer_->file("empty.pem");
    const std::unique_ptr<ITransport> transport = connect("foreign");
    expectEchoed(*transport, 10);
}

TEST_F(SchannelTransportTest, address_not_among_the_certificates_addresses_is_refused) {
    settings_.tls.serverName.clear();
    EXPECT_EQ(failureOf("named"),
              "TLS: the server's certificate is not for 127.0.0.1 (see tls_server_name)");
}

TEST_F(SchannelTransportTest, address_among_the_certificates_addresses_is_accepted) {
    if (runningUnderWine()) GTEST_SKIP() << "wine does not match IP address entries";
    settings_.tls.serverName.clear();
    EXPECT_EQ(failureOf("good"), "connected");
}

TEST_F(SchannelTransportTest, server_of_tls_1_1_only_is_refused) {
    if (runningUnderWine()) GTEST_SKIP() << "wine ignores the protocol limits of SCH_CREDENTIALS";
    EXPECT_EQ(failureOf("tls11").rfind("TLS: the server refused the handshake: ", 0), 0u);
}

TEST_F(SchannelTransportTest, server_of_tls_1_3_only_is_connected) {
    if (runningUnderWine()) GTEST_SKIP() << "wine's Schannel has no TLS 1.3";
    if (!schannelHasTls13()) GTEST_SKIP() << "Schannel has TLS 1.3 from Windows 11 on";
    const std::unique_ptr<ITransport> transport = connect("tls13");
    expectEchoed(*transport, 100000);
}

void SchannelTransportTest::useClientCertificate(const std::string& certFile,
                                                 const std::string& keyFile) {
    settings_.tls.certFile = peer_->file(certFile);
    settings_.tls.keyFile = peer_->file(keyFile);
}

// The key in either form OpenSSL writes it; the server echoes only to a client that ca vouched
// for.
TEST_F(SchannelTransportTest, client_certificate_is_presented_when_asked_for) {
    for (const char* keyFile : {"client.key", "client_rsa.key"}) {
        SCOPED_TRACE(keyFile);
        useClientCertificate("client.pem", keyFile);
        const std::unique_ptr<ITransport> transport = connect("client_ca");
        expectEchoed(*transport, 1000);
    }
}

// The names of the user's key containers of the provider the gateway keeps client keys in.
std::vector<std::string> keyContainers() {
    std::vector<std::string> names;
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES,
                              CRYPT_VERIFYCONTEXT)) {
        ADD_FAILURE() << "no RSA provider";
        return names;
    }
    std::vector<BYTE> name(1024);
    for (DWORD flags = CRYPT_FIRST;; flags = 0) {
        DWORD size = static_cast<DWORD>(name.size());
        if (!CryptGetProvParam(provider, PP_ENUMCONTAINERS, name.data(), &size, flags)) break;
        names.emplace_back(reinterpret_cast<const char*>(name.data()));
    }
    CryptReleaseContext(provider, 0);
    return names;
}

// Schannel reads the key from a container of the user's; it holds a copy of a private key, so it
// must not stay behind, whether the connection was made or not.
TEST_F(SchannelTransportTest, client_key_leaves_no_key_container_behind) {
    const std::vector<std::string> before = keyContainers();
    useClientCertificate("client.pem", "client.key");
    connect("client_ca").reset();
    settings_.tls.keyFile = peer_->file("spare.key");
    EXPECT_NE(failureOf("client_ca"), "connected");
    EXPECT_EQ(keyContainers(), before);
}

TEST_F(SchannelTransportTest, server_asking_for_a_client_certificate_refuses_one_without) {
    EXPECT_EQ(failureOf("client_ca").rfind("TLS: the server refused the handshake: ", 0), 0u);
}

TEST_F(SchannelTransportTest, client_key_of_another_certificate_is_refused_before_connecting) {
    useClientCertificate("client.pem", "spare.key");
    EXPECT_EQ(failureOf("client_ca"),
              "TLS: cannot use tls_key_file (it does not belong to "
              "tls_cert_file) " +
                  settings_.tls.keyFile);
}

TEST_F(SchannelTransportTest, client_key_that_is_not_rsa_is_refused_with_the_reason) {
    useClientCertificate("good.pem", "good.key");
    EXPECT_EQ(failureOf("client_ca"), "TLS: cannot use tls_key_file " + settings_.tls.keyFile +
                                          ": the Windows build takes RSA keys only");
}

// One server that must not be connected to, with what the sender then says.
struct Refusal {
    const char* name;
    const char* server;
    // The file of tls_ca_file in the peer's folder.
    const char* caFile;
    std::string expected;
};

class SchannelRefusalTest : public SchannelTransportTest,
                            public testing::WithParamInterface<Refusal> {};

TEST_P(SchannelRefusalTest, is_not_connected_and_says_why) {
    settings_.tls.caFile = peer_->file(GetParam().caFile);
    // Bounds the wait on a silent server, whose case says so.
    settings_.connectTimeout = 500ms;
    std::string expected = GetParam().expected;
    if (const std::size_t at = expected.find("{ca}"); at != std::string::npos) {
        expected.replace(at, 4, settings_.tls.caFile);
    }
    EXPECT_EQ(failureOf(GetParam().server), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SchannelRefusalTest,
    testing::Values(
        Refusal{"unknown_authority", "foreign", "ca.pem", kUnknownAuthority},
        // The system's store knows nothing of these; trusted would be only what the file holds.
        Refusal{"authority_not_in_the_file", "good", "stranger.pem", kUnknownAuthority},
        Refusal{"chain_short_of_its_root", "leaf_only", "ca.pem", kUnknownAuthority},
        Refusal{"wrong_name", "other", "ca.pem",
                "TLS: the server's certificate is not for localhost (see tls_server_name)"},
        Refusal{"expired", "expired", "ca.pem", "TLS: the server's certificate has expired"},
        Refusal{"not_yet_valid", "future", "ca.pem",
                "TLS: the server's certificate is not valid yet"},
        Refusal{"plain_server_answering_in_smpp", "smpp", "ca.pem",
                std::string("TLS: the server did not answer in TLS") + kPlainServerHint},
        Refusal{"plain_server_closing", "closing", "ca.pem",
                std::string("TLS: the server closed the connection without a handshake") +
                    kPlainServerHint},
        Refusal{"plain_server_silent", "silent", "ca.pem",
                std::string("TLS: the server sent no handshake within connect_timeout_ms") +
                    kPlainServerHint},
        Refusal{"missing_ca_file", "good", "missing.pem",
                "TLS: cannot use tls_ca_file {ca}: cannot read it"},
        Refusal{"ca_file_without_a_certificate", "good", "empty.pem",
                "TLS: cannot use tls_ca_file {ca}: no certificate in it"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sendrik::gateway
