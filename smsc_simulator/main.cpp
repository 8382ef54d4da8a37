// smsc_simulator: a small SMPP 3.4 SMSC for demos and tests. See
// docs/smsc_simulator.md.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "message_recorder.h"
#include "simulator_options.h"
#include "smsc_server.h"

namespace {

// A volatile sig_atomic_t is a type that a signal handler may portably write. The server's run()
// receives it to learn of a stop.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

// Blocks SIGTERM and SIGINT outside the server's wait and returns the mask to
// wait with, so a stop request is never lost between two checks.
sigset_t installStopHandlers() {
    // Zero-initialised, so SA_RESTART is not set and a wait interrupted by the signal returns
    // instead of resuming.
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigset_t stopping, previous;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    sigprocmask(SIG_BLOCK, &stopping, &previous);
    // Removed explicitly in case the process was started with these signals blocked; otherwise the
    // wait could not be interrupted by them.
    sigdelset(&previous, SIGTERM);
    sigdelset(&previous, SIGINT);
    return previous;
}

// Keeps an unset variable (no value) apart from one that is set but empty.
std::optional<std::string> passwordFromEnvironment() {
    const char* password = std::getenv(smsc::kPasswordVariable);
    return password ? std::optional<std::string>(password) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    smsc::SimulatorOptions options;
    try {
        options = smsc::parseOptions({argv + 1, argv + argc}, passwordFromEnvironment());
    } catch (const smsc::UsageError& error) {
        std::cerr << "smsc_simulator: " << error.what() << '\n' << smsc::usageText();
        // Exit status 2 means bad usage, 1 a failure while starting or running, and 0 a normal
        // end.
        return 2;
    }
    if (options.help) {
        std::cout << smsc::usageText();
        return 0;
    }
    if (options.version) {
        std::cout << "smsc_simulator " SMSC_SIMULATOR_VERSION "\n";
        return 0;
    }
    try {
        // Comes before the server is set up, so a signal arriving during start-up stays pending
        // until the server waits with this mask.
        sigset_t waitMask = installStopHandlers();
        // The recorder and the counter are declared before the server because its callback refers
        // to both, and locals are destroyed in reverse order.
        std::unique_ptr<smsc::MessageRecorder> recorder;
        if (!options.recordFile.empty()) {
            recorder = std::make_unique<smsc::MessageRecorder>(options.recordFile);
        }
        std::uint64_t accepted = 0;
        smsc::SmscServer server(options, [&](const smsc::AcceptedMessage& message) {
            // Recording comes first, so a message whose recording throws is not counted.
            if (recorder) recorder->record(message);
            ++accepted;
        });
        if (options.receipts) {
            // Given back with --seed, the same delays are drawn again.
            std::cerr << "smsc_simulator: receipt delays seeded with " << server.receiptSeed()
                      << '\n';
        }
        // std::endl flushes, so a parent process reading through a pipe gets the port right away.
        // Apart from help and version output, the other messages go to stderr.
        std::cout << "listening on port " << server.port() << std::endl;
        server.run(stopRequested, waitMask);
        std::cerr << "smsc_simulator: stopped after " << accepted << " accepted messages\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "smsc_simulator: " << error.what() << '\n';
        return 1;
    }
}
