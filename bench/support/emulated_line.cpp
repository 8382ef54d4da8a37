/*
 * Plays the far end of a pseudo-terminal line from a background thread that each object starts in
 * its constructor. The destructors raise the stop flag before they join, since the thread's loop
 * would otherwise run on and the join would not return. The caller's pair has to outlive a
 * LineNoise, which writes to the pair's own descriptor.
 */
#include "emulated_line.h"

#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <utility>

#include "paced_transport.h"

namespace bench_support {

EmulatedBoxes::EmulatedBoxes(const tlkdrv::PtyPair& pty, std::vector<ht_emulator::HtPlan> hts,
                             bool paced)
    : hts_(std::move(hts)) {
    std::string error;
    // The port closes the descriptor it holds, so it gets a duplicate and the pair keeps its own.
    port_ = tlkdrv::SerialPort::adopt(dup(pty.controller()), settings_, error);
    thread_ = std::thread([this, paced] {
        tlkdrv::PacedTransport pacedPort(*port_, settings_.bitsPerSecond, settings_.bitsPerByte());
        tlkdrv::Transport& line = paced ? static_cast<tlkdrv::Transport&>(pacedPort) : *port_;
        ht_emulator::IoBoxes(line, settings_, hts_, log_, stop_).run(false);
    });
}

EmulatedBoxes::~EmulatedBoxes() {
    stop_ = true;
    thread_.join();
}

LineNoise::LineNoise(const tlkdrv::PtyPair& pty) {
    thread_ = std::thread([this, fd = pty.controller()] {
        // The fixed seed gives the same junk in every run.
        std::mt19937 generator(5);
        std::vector<unsigned char> bytes(64);
        while (!stop_) {
            for (auto& byte : bytes) byte = static_cast<unsigned char>(generator());
            if (write(fd, bytes.data(), bytes.size()) < 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

LineNoise::~LineNoise() {
    stop_ = true;
    thread_.join();
}

}  // namespace bench_support
