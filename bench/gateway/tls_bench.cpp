// TLS against plain TCP to our SMSC simulator: submits per second with a
// window of 32, and the time a connection (TCP, TLS handshake, bind, unbind)
// takes. The certificates are made at start, as in the tests.
#include <benchmark/benchmark.h>

#include <memory>

#include "child_process.h"
#include "sendrik/gateway/smpp_backend.h"
#include "test_certificates.h"
#include "test_support/temp_dir.h"

namespace {

using sendrik::gateway::GatewaySettings;

constexpr int kWindow = 32;

const std::string& message() {
    static const std::string text = [] {
        std::string m = "[센드릭] 고객님의 주문이 발송되었습니다. 감사합니다.";
        m.resize(80, ' ');
        return m;
    }();
    return text;
}

// A plain and a TLS simulator, and the settings that reach each.
struct Peers {
    test_support::TempDir dir;
    gateway_test::TestAuthority authority{dir.path(), "bench-ca"};
    gateway_test::CertificateFiles server =
        authority.issue("server", gateway_test::Issue{{"127.0.0.1"}});
    gateway_test::ChildProcess plain{{SMSC_SIMULATOR_PATH, "--port", "0"}};
    gateway_test::ChildProcess tls{
        {SMSC_SIMULATOR_PATH, "--port", "0", "--tls-cert", server.cert, "--tls-key", server.key}};
    int plainPort = plain.listeningPort();
    int tlsPort = tls.listeningPort();

    GatewaySettings settings(bool withTls) const {
        GatewaySettings settings;
        settings.window = kWindow;
        settings.tls.enabled = withTls;
        settings.tls.caFile = authority.certFile();
        return settings;
    }
};

Peers& peers() {
    static Peers instance;
    return instance;
}

std::unique_ptr<sendrik::gateway::SmppBackend> connected(bool withTls, benchmark::State& state) {
    auto send = std::make_unique<sendrik::gateway::SmppBackend>(peers().settings(withTls));
    const sendrik::ConnectOutcome result =
        send->ConnectToServer("127.0.0.1", withTls ? peers().tlsPort : peers().plainPort);
    if (!result.Connected) {
        state.SkipWithError(("cannot connect: " + result.Reason).c_str());
        return nullptr;
    }
    return send;
}

// Keeps the window full: each iteration hands over one message and, once 32
// are out, takes one answer.
void BM_WindowSubmit(benchmark::State& state) {
    const bool withTls = state.range(0) != 0;
    auto send = connected(withTls, state);
    if (!send) return;
    std::uint64_t ticket = 0;
    std::uint64_t answered = 0;
    for (auto _ : state) {
        if (ticket - answered == kWindow) {
            if (send->NextAnswer().Result != 0) state.SkipWithError("submit refused");
            ++answered;
        }
        send->Submit(ticket++, "01012345678", message(), "0212345678");
    }
    while (answered < ticket) {
        send->NextAnswer();
        ++answered;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(withTls ? "tls" : "plain");
}

// One whole connection per iteration: connect, bind, unbind, close.
void BM_Connect(benchmark::State& state) {
    const bool withTls = state.range(0) != 0;
    for (auto _ : state) {
        if (!connected(withTls, state)) break;
    }
    state.SetLabel(withTls ? "tls" : "plain");
}

}  // namespace

BENCHMARK(BM_WindowSubmit)->Arg(0)->Arg(1)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Connect)->Arg(0)->Arg(1)->MinTime(2.0)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
