// ht_emulator: plays HTs in I/O boxes on a serial device or on a pseudo-terminal pair it creates,
// for trying a host set-up, the demo and the end-to-end tests.
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>

#include "emulator_options.h"
#include "io_boxes.h"
#include "paced_transport.h"
#include "pty_pair.h"
#include "serial_port.h"

namespace {

// Set from the signal handler and read by the serving loop through the reference given to IoBoxes;
// it is atomic because a signal can arrive at any point of that loop.
std::atomic<bool> stopRequested{false};

void onSignal(int) {
    stopRequested = true;
}

// Returns null after printing the reason when no port could be had. The pseudo-terminal pair is
// made, and handed back through pty, only when no device was named.
std::unique_ptr<tlkdrv::SerialPort> openLine(const ht_emulator::EmulatorOptions& options,
                                             std::unique_ptr<tlkdrv::PtyPair>& pty) {
    std::string error;
    std::unique_ptr<tlkdrv::SerialPort> port;
    if (options.device) {
        port = tlkdrv::SerialPort::open(*options.device, options.line, error);
    } else {
        pty = std::make_unique<tlkdrv::PtyPair>();
        port = tlkdrv::SerialPort::adopt(dup(pty->controller()), options.line, error);
    }
    if (!port) {
        std::cerr << "ht_emulator: " << error << '\n';
    }
    return port;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Answered before parsing, because parseOptions refuses arguments that hold no --ht.
    if (const auto info = ht_emulator::infoRequested(arguments)) {
        std::cout << *info;
        return 0;
    }
    ht_emulator::EmulatorOptions options;
    try {
        options = ht_emulator::parseOptions(arguments);
    } catch (const ht_emulator::UsageError& error) {
        std::cerr << "ht_emulator: " << error.what() << '\n' << ht_emulator::kUsage;
        return 2;
    }
    // Declared before port, so that the port is destroyed first and the pair outlives it.
    std::unique_ptr<tlkdrv::PtyPair> pty;
    std::unique_ptr<tlkdrv::SerialPort> port;
    try {
        port = openLine(options, pty);
    } catch (const std::runtime_error& error) {
        std::cerr << "ht_emulator: " << error.what() << '\n';
    }
    if (!port) {
        return 1;
    }
    std::string device = options.device ? *options.device : pty->device();
    if (options.link) {
        std::error_code error;
        std::filesystem::remove(*options.link, error);
        // Overwrites the result of the removal, so a link that was not there yet is no error.
        std::filesystem::create_symlink(device, *options.link, error);
        if (error) {
            std::cerr << "ht_emulator: cannot link " << *options.link << ": " << error.message()
                      << '\n';
            return 1;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Printed once the link exists and the handlers are set, and flushed at once: a script that
    // waits for this line can use the link or send a signal right away.
    std::cout << "ht_emulator: line " << device << std::endl;

    tlkdrv::PacedTransport paced(*port, options.line.bitsPerSecond, options.line.bitsPerByte());
    tlkdrv::Transport& line = options.paced ? static_cast<tlkdrv::Transport&>(paced) : *port;
    ht_emulator::IoBoxes boxes(line, options.line, options.hts, std::cout, stopRequested);
    bool ok = boxes.run(options.exitWhenDone);
    if (options.link) {
        std::error_code error;
        std::filesystem::remove(*options.link, error);
    }
    return ok ? 0 : 1;
}
