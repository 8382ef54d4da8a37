// Synchronous submits per second to our SMSC simulator: our client (the SMPP
// gateway TSend holds) beside the npm smpp client running the same
// one-at-a-time loop, in the same run against the same simulator.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "child_process.h"
#include "sendrik/gateway/smpp_backend.h"

namespace {

// A typical list entry: Korean text in an 80-byte space-filled field, so it
// travels in UCS-2.
const std::string& message() {
    static const std::string text = [] {
        std::string m = "[센드릭] 고객님의 주문이 발송되었습니다. 감사합니다.";
        m.resize(80, ' ');
        return m;
    }();
    return text;
}

gateway_test::ChildProcess& simulator() {
    static gateway_test::ChildProcess process({SMSC_SIMULATOR_PATH, "--port", "0"});
    return process;
}

int simulatorPort() {
    static const int port = simulator().listeningPort();
    return port;
}

void BM_TSendSubmit(benchmark::State& state) {
    sendrik::gateway::SmppBackend send(sendrik::gateway::GatewaySettings{});
    if (!send.ConnectToServer("127.0.0.1", simulatorPort()).Connected) {
        state.SkipWithError("cannot bind to the simulator");
        return;
    }
    for (auto _ : state) {
        if (send.SendSMS("01012345678", message(), "0212345678") != 0) {
            state.SkipWithError("submit refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

constexpr int kNpmSubmits = 20000;

void BM_NpmSmppClientSubmit(benchmark::State& state) {
    std::string port = std::to_string(simulatorPort());
    for (auto _ : state) {
        gateway_test::ChildProcess client({NODE_EXECUTABLE, INTEROP_DIR "/bench_client.js", port,
                                           std::to_string(kNpmSubmits), message()});
        double seconds = std::stod(client.readLine(std::chrono::minutes(5)));
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kNpmSubmits);
}

}  // namespace

BENCHMARK(BM_TSendSubmit)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_NpmSmppClientSubmit)->UseManualTime()->Iterations(3);

BENCHMARK_MAIN();
